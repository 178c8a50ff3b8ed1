/*
 * Builds the text of a name database from entry records and writes it. importEntries starts with
 * the header, then turns each entry with a usable card number into a comma-separated line of card,
 * name, club and class ending in CRLF. Every entry that is left out or altered gets a note.
 * writeEntryDatabase encodes the text with encodeAnsi and saves it through QSaveFile.
 */
#include "storage/EntryImport.h"

#include "storage/TextFile.h"

#include <QCoreApplication>
#include <QHash>
#include <QSaveFile>

#include <algorithm>
#include <limits>

namespace vantrell {

namespace {

struct ImportText
{
    Q_DECLARE_TR_FUNCTIONS(ImportText)
};

// A comma or a double quote cannot stand in a name database line: the
// full-width ones read alike.
QString storable(const QString& text, bool* changed)
{
    QString stored = text;
    // Every ASCII comma and double quote becomes its full-width form. `changed` only ever turns
    // on, so one flag covers all the fields of a line.
    stored.replace(u',', u'，').replace(u'"', u'＂');
    *changed = *changed || stored != text;
    return stored;
}

} // namespace

QString entryDatabaseHeader()
{
    return QStringLiteral("Ｅカード番号,氏名,所属,クラス");
}

bool writeEntryDatabase(const QString& path, const QString& text, QString* error)
{
    // Whole or not at all, through a new file that replaces the old one.
    const QByteArray bytes = encodeAnsi(text);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

QString databaseFileName(int number)
{
    // Only 0 gives the name without a digit; any other number is put in as given.
    return number == 0 ? QStringLiteral("Database.csv")
                       : QStringLiteral("Database%1.csv").arg(number);
}

EntryImport importEntries(const std::vector<IofEntry>& entries)
{
    EntryImport import;
    import.text = entryDatabaseHeader() + QStringLiteral("\r\n");
    QHash<qint64, QString> byCard;
    for (const IofEntry& entry : entries) {
        // Family name, then given name, joined by a space when both exist: family X and given Y
        // give "X Y"; either alone stands by itself.
        const QString name =
            entry.given.isEmpty()
                ? entry.family
                : (entry.family.isEmpty() ? entry.given : entry.family + u' ' + entry.given);
        const QString who = name.isEmpty() ? ImportText::tr("（名前なし）") : name;
        if (entry.card.isEmpty()) {
            import.notes.append(entry.otherCard.isEmpty()
                                    ? ImportText::tr("%1: カード番号がありません").arg(who)
                                    : ImportText::tr("%1: EMIT のカードがありません（%2）")
                                          .arg(who, entry.otherCard));
            continue;
        }
        // As a number: the card 0206853 is 206853.
        bool number = std::all_of(entry.card.begin(), entry.card.end(),
                                  [](QChar c) { return c >= u'0' && c <= u'9'; });
        // Only all-digit text reaches toLongLong, which then checks the range too; an empty
        // result, 0 or anything above the int32 maximum is refused.
        const qint64 card = number ? entry.card.toLongLong(&number) : 0;
        if (!number || card <= 0 || card > std::numeric_limits<qint32>::max()) {
            import.notes.append(
                ImportText::tr("%1: カード番号「%2」は番号ではありません").arg(who, entry.card));
            continue;
        }
        // A card already taken keeps its first entry; the later entry is noted with the first
        // one's name and left out.
        if (const auto first = byCard.constFind(card); first != byCard.cend()) {
            import.notes.append(ImportText::tr("%1: カード %2 は %3 も使っています。"
                                               "先の %3 を使います")
                                    .arg(who)
                                    .arg(card)
                                    .arg(*first));
            continue;
        }
        byCard.insert(card, who);
        bool changed = false;
        const QString line = QString::number(card) + u',' + storable(name, &changed) + u',' +
                             storable(entry.club, &changed) + u',' +
                             storable(entry.className, &changed);
        if (changed)
            import.notes.append(
                ImportText::tr("%1: カンマとダブルクォートを全角にしました").arg(who));
        bool lossless = true;
        // Encoded only to learn whether a character would be lost; the line goes in either way.
        encodeAnsi(line, &lossless);
        if (!lossless)
            import.notes.append(ImportText::tr("%1: Shift_JIS にない文字があり、"
                                               "「?」になります")
                                    .arg(who));
        import.text += line + QStringLiteral("\r\n");
        ++import.written;
    }
    return import;
}

} // namespace vantrell
