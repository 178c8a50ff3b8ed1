/*
 * Works out what to tell a runner from a CardArrival. describeReadout() takes the verdict from the
 * runner's course check, with the missing controls and the place and time behind the leader for a
 * clean run. It keeps that course verdict in course, then lets an unknown name, a repeat or a held
 * card override verdict. readoutWords() turns a Readout into one sentence, and verdictName() into
 * a fixed token. ReadoutText only supplies the "Readout" translation context for these free
 * functions.
 */
#include "desk/Readout.h"

#include "model/clsClassData.h"
#include "model/clsEcardTagData.h"
#include "model/clsItem.h"
#include "model/clsPenaChecker.h"
#include "model/clsResultSet.h"

#include <QCoreApplication>

namespace vantrell {

namespace {

struct ReadoutText
{
    Q_DECLARE_TR_FUNCTIONS(Readout)
};

// "+m:ss", or "+h:mm:ss" from an hour on.
QString behindText(DateTimeValue behind)
{
    // Time values are in days, so times 86400 gives seconds. For example, 0.001 day is 86.4, which
    // rounds to 86 s and gives "+1:26". 3725 s reaches an hour and gives "+1:02:05", with the
    // minutes padded to two digits.
    const qint64 seconds = qRound64(behind * 86400.0);
    const bool hours = seconds >= 3600;
    const QString minutes = QStringLiteral("%1:%2")
                                .arg(seconds / 60 % 60, hours ? 2 : 1, 10, QChar(u'0'))
                                .arg(seconds % 60, 2, 10, QChar(u'0'));
    return hours ? QStringLiteral("+%1:%2").arg(seconds / 3600).arg(minutes) : u'+' + minutes;
}

// Placeholder entries, made for cards in no name list, are named "[number]".
bool isUnknown(const clsRunnerData& runner)
{
    return runner.RunnerName() == u'[' + runner.EcardNo() + u']';
}

void placeInClass(const clsRunnerData& runner, const clsClassData& classData, Readout& readout)
{
    const clsResultSet& set = *classData.ResultSet();
    // Counts the class's ranked runners: those that are not references, have a checker and have no
    // penalties. The result set is indexed from 1, and the first runner counted in set order
    // supplies the leader's time.
    int ranked = 0;
    DateTimeValue leader = 0;
    for (qsizetype i = 1; i <= set.Count(); ++i) {
        const clsRunnerData& other = *set.Item(i);
        if (other.IsRefer() || !other.PenaChecker() || other.PenaChecker()->PenaCount() != 0)
            continue;
        if (ranked++ == 0)
            leader = other.PenaChecker()->FinishTime();
    }
    // References and runners without a rank get no place. Otherwise the place is RankOrder over
    // the ranked count, such as "3 / 17", and the leader gets "+0:00".
    if (runner.IsRefer() || runner.Rank().isEmpty())
        return;
    readout.place = QStringLiteral("%1 / %2").arg(runner.RankOrder()).arg(ranked);
    readout.behind = behindText(runner.PenaChecker()->FinishTime() - leader);
}

} // namespace

Readout describeReadout(const CardArrival& arrival)
{
    Readout readout;
    const clsRunnerData& runner = *arrival.runner;
    readout.name = runner.RunnerName();
    readout.club = runner.ClubName();
    readout.card = runner.EcardNo();
    readout.className = runner.ClassName();
    readout.result = runner.Result();
    readout.lowBattery = arrival.lowBattery;
    // Every saving state other than Saved counts as pending.
    readout.pending = arrival.saving != CardArrival::Saving::Saved;

    const clsPenaChecker* check = runner.PenaChecker().get();
    const auto classData = check ? check->ClassData() : nullptr;
    // A runner with no checker, or a checker with no class, gets NoClass.
    if (!classData) {
        readout.verdict = Readout::Verdict::NoClass;
    } else {
        const int legs = check->LegCount();
        // The finish and the control before it are told as DNQ and DNF.
        for (int position = 1; position <= legs; ++position) {
            // A zero slot marks a missed control. With 10 legs, positions 9 and 10 are never
            // listed, and each missed control is listed as "position: unit number".
            if (check->UnitSlot(position) == 0 && position < legs - 1)
                readout.missing.append(
                    QStringLiteral("%1: %2").arg(position).arg(classData->UnitNo(position)));
        }
        // DNQ is checked before DNF, and DNF before penalties. Only a run with none of these is
        // placed, and its verdict stays at the default Clean.
        if (check->Result() == u"DNQ")
            readout.verdict = Readout::Verdict::Dnq;
        else if (check->Result() == u"DNF")
            readout.verdict = Readout::Verdict::Dnf;
        else if (check->PenaCount() > 0)
            readout.verdict = Readout::Verdict::Missing;
        else
            placeInClass(runner, *classData, readout);
    }
    // Copied before the overrides, so the course result survives an Unknown, Repeat or Held
    // verdict.
    readout.course = readout.verdict;
    // The runner's name comes first; what the course says is still told.
    if (isUnknown(runner))
        readout.verdict = Readout::Verdict::Unknown;
    // Repeat and Held override Unknown as well.
    switch (arrival.kind) {
    case CardArrival::Kind::Repeat:
        readout.verdict = Readout::Verdict::Repeat;
        readout.firstRead = toQDateTime(runner.TagData()->ReadTime).toString(u"HH:mm");
        break;
    case CardArrival::Kind::Held:
        readout.verdict = Readout::Verdict::Held;
        break;
    case CardArrival::Kind::New:
    case CardArrival::Kind::MorePunches:
    case CardArrival::Kind::EventReading:
        break;
    }
    return readout;
}

namespace {

QString courseWords(Readout::Verdict verdict, const QStringList& missing)
{
    const QString listed = missing.join(QStringLiteral(", "));
    switch (verdict) {
    case Readout::Verdict::Missing:
        return ReadoutText::tr("コントロール不足: %1").arg(listed);
    case Readout::Verdict::Dnf:
        // A DNF also lists any other missed controls.
        return listed.isEmpty()
                   ? ReadoutText::tr("DNF（最終コントロールなし）")
                   : ReadoutText::tr("DNF（最終コントロールなし）  不足: %1").arg(listed);
    case Readout::Verdict::Dnq:
        return ReadoutText::tr("DNQ（フィニッシュなし）");
    case Readout::Verdict::NoClass:
        return ReadoutText::tr("クラスがありません（コースに当てはまりません）");
    // Clean falls here as OK; so would any verdict without its own case.
    default:
        return ReadoutText::tr("OK");
    }
}

} // namespace

QString readoutWords(const Readout& readout)
{
    switch (readout.verdict) {
    case Readout::Verdict::Unknown: {
        // The name first, then what the course says when it says more than OK.
        const QString unknown = ReadoutText::tr("名簿にないカードです（名前を聞いてください）");
        // When the course is clean, only the request for the name is said.
        return readout.course == Readout::Verdict::Clean
                   ? unknown
                   : unknown + QStringLiteral("  ") + courseWords(readout.course, readout.missing);
    }
    case Readout::Verdict::Repeat:
        return ReadoutText::tr("読取済 %1（前の結果です）").arg(readout.firstRead);
    case Readout::Verdict::Held:
        return ReadoutText::tr("データフォルダが選ばれていません（フォルダを選ぶと保存します）");
    default:
        return courseWords(readout.verdict, readout.missing);
    }
}

QString verdictName(Readout::Verdict verdict)
{
    switch (verdict) {
    case Readout::Verdict::Clean:
        return QStringLiteral("clean");
    case Readout::Verdict::Missing:
        return QStringLiteral("missing");
    case Readout::Verdict::Dnf:
        return QStringLiteral("dnf");
    case Readout::Verdict::Dnq:
        return QStringLiteral("dnq");
    case Readout::Verdict::NoClass:
        return QStringLiteral("noclass");
    case Readout::Verdict::Unknown:
        return QStringLiteral("unknown");
    case Readout::Verdict::Repeat:
        return QStringLiteral("repeat");
    case Readout::Verdict::Held:
        return QStringLiteral("held");
    }
    // Reached only for a value outside the enum, which gets an empty word.
    return {};
}

} // namespace vantrell
