/*
 * Writes a fictional event to disk: the card log and class file from a generated event, plus a
 * series of name databases. writeEventFolder drives every step, and writeFile encodes each text
 * with encodeAnsi and writes it whole. The database names come from a second generator seeded with
 * the event's seed, so the whole folder is reproducible from that seed.
 */
#include "EventFolder.h"

#include "storage/CardLog.h"
#include "storage/FolderLoader.h"
#include "storage/TextFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <random>

namespace vantrell::eventgen {

namespace {

// Name parts and club names drawn at random for the fictional runners in the databases.
const char16_t* const FamilyNames[] = {u"山田", u"佐藤", u"鈴木", u"高橋", u"田中", u"伊藤",
                                       u"渡辺", u"中村", u"小林", u"加藤", u"吉田", u"松本",
                                       u"井上", u"木村", u"林",   u"清水", u"森",   u"池田"};
const char16_t* const GivenNames[] = {u"太郎", u"花子", u"健",   u"美咲", u"翔",   u"結衣",
                                      u"大輔", u"由美", u"蓮",   u"陽菜", u"拓海", u"さくら",
                                      u"悠斗", u"葵",   u"海斗", u"凛"};
const char16_t* const Clubs[] = {u"東京OLC", u"京大OLC", u"OLCルーパー", u"みちの会",
                                 u"練馬OLC", u"横浜OLC", u"静岡OLC",     u"ES関東C"};

// Fails on open or on a short write, putting the path and Qt's reason in *error. Truncate keeps a
// longer existing file from leaving a tail.
bool writeFile(const QString& path, const QString& text, QString* error)
{
    QFile file(path);
    const QByteArray bytes = encodeAnsi(text);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

bool writeEventFolder(const QString& folder, const EventFolderSpec& spec, QString* error)
{
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("%1: cannot make the folder").arg(folder);
        return false;
    }
    const QDir dir(folder);
    const RandomEvent event = generateRandomEvent(spec.event);

    QString cards;
    QString later;
    // With 1000 cards and laterCards 30, the first 970 go to the card log and the last 30 to
    // later. The clamp makes a negative count keep every card and a too-large one move every card.
    const size_t logged =
        event.cards.size() - size_t(std::clamp(spec.laterCards, 0, int(event.cards.size())));
    for (size_t i = 0; i < event.cards.size(); ++i)
        (i < logged ? cards : later) += event.cards[i]->RuvuziFormat() + QStringLiteral(";\r\n");
    if (!writeFile(dir.filePath(CardLogFileName), cards, error))
        return false;
    // When a name is given, the file is written even if no card is left out.
    if (!spec.laterFile.isEmpty() && !writeFile(spec.laterFile, later, error))
        return false;

    QString classes;
    for (const auto& classData : event.classes) {
        // Each class line is the name, a 0, then its control codes comma-separated, ended by CRLF.
        classes += classData->ClassName + QStringLiteral(",0");
        for (const qint32 code : classData->Pattern())
            classes += u',' + QString::number(code);
        classes += QStringLiteral("\r\n");
    }
    if (!writeFile(dir.filePath(ClassFileName), classes, error))
        return false;

    // Each database lists the event's card numbers from some point on, so
    // that later databases override earlier ones for part of the field.
    std::mt19937 random(spec.event.seed);
    // Picks a uniform index into a fixed array; std::size gives its element count.
    const auto pick = [&random](const auto& list) {
        return QString::fromUtf16(
            list[std::uniform_int_distribution<size_t>(0, std::size(list) - 1)(random)]);
    };
    for (int d = 0; d < spec.databases; ++d) {
        QString text = QStringLiteral("Ｅカード番号,氏名,クラブ,参考\r\n");
        // Start numbers move by half a database per file. With 5000 names, file 0 covers
        // 100000–104999 and file 1 covers 102500–107499, so neighbours overlap by half.
        const int first = 100000 + d * spec.namesPerDatabase / 2;
        for (int n = 0; n < spec.namesPerDatabase; ++n) {
            text += QStringLiteral("%1,%2 %3,%4,%5\r\n")
                        .arg(first + n)
                        .arg(pick(FamilyNames), pick(GivenNames), pick(Clubs))
                        .arg(n % 97 == 0 ? QStringLiteral("1") : QString());
        }
        // The first file is Database.csv, then Database1.csv, Database2.csv and so on.
        const QString name =
            QStringLiteral("Database%1.csv").arg(d == 0 ? QString() : QString::number(d));
        if (!writeFile(dir.filePath(name), text, error))
            return false;
    }
    return true;
}

} // namespace vantrell::eventgen
