/*
 * Turns the courses of an IofRace into candidate classes for Class.txt. classOf builds one
 * ImportedClass per course, keeping only ordinary controls with numeric ids. It refuses score
 * courses, courses too long for a class line, and names that encodeAnsi cannot keep or that are
 * blank. importCourses drops names that repeat, ignoring case, and groups classes with equal
 * controls into twins. mergeTwins can fold each group into one class. classFileText then writes
 * the lines, 0 first and the finish code last.
 */
#include "storage/CourseImport.h"

#include "model/clsClassData.h"
#include "storage/ClassFile.h"
#include "storage/TextFile.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

namespace vantrell {

namespace {

struct ImportText
{
    Q_DECLARE_TR_FUNCTIONS(ImportText)
};

// Positions after the start a class line holds: the controls and the finish.
constexpr int MaxControls = clsClassData::LastPosition - 1;

// At most nine digits keeps the later toInt within int range: 999999999 fits, while a ten-digit id
// is left out.
bool isWholeNumber(const QString& id)
{
    return !id.isEmpty() && id.size() <= 9 &&
           std::all_of(id.begin(), id.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString kindText(IofCourseControl::Kind kind)
{
    using Kind = IofCourseControl::Kind;
    switch (kind) {
    case Kind::CrossingPoint:
        return ImportText::tr("通過点");
    case Kind::EndOfMarkedRoute:
        return ImportText::tr("誘導区間の終わり");
    case Kind::MapExchange:
        return ImportText::tr("地図交換");
    case Kind::Start:
        return ImportText::tr("途中のスタート");
    case Kind::Control:
    case Kind::Finish:
        break;
    }
    return {};
}

// The class a course becomes, or nothing with the reason in `notes`.
std::optional<ImportedClass> classOf(const IofRace& race, const IofCourse& course, int number,
                                     QStringList& notes)
{
    ImportedClass imported;
    // `number` counts every course from 1, refused ones included, so an unnamed third course
    // becomes "コース 3".
    imported.course = course.name.isEmpty() ? ImportText::tr("コース %1").arg(number) : course.name;
    for (const auto& [className, courseName] : race.classCourses) {
        if (courseName == course.name && !imported.assignedClasses.contains(className))
            imported.assignedClasses.append(className);
    }
    // With exactly one assigned class, say M21 running course 4, the class is called M21; with
    // none or several it takes the course name.
    imported.name =
        imported.assignedClasses.size() == 1 ? imported.assignedClasses.front() : imported.course;
    const QString what = ImportText::tr("コース %1").arg(imported.course);

    if (std::any_of(course.controls.begin(), course.controls.end(),
                    [](const IofCourseControl& control) { return control.scored; })) {
        notes.append(ImportText::tr("%1: スコア（ポイント）のコースです。Class.txt は順に回る"
                                    "コースしか確かめられないため、取り込みません")
                         .arg(what));
        return std::nullopt;
    }
    bool started = false;
    for (size_t i = 0; i < course.controls.size(); ++i) {
        const IofCourseControl& control = course.controls[i];
        using Kind = IofCourseControl::Kind;
        // Only a start before any kept control is skipped without a note; a second start, or one
        // after a control, falls through and is noted below.
        if (control.kind == Kind::Start && !started && imported.controls.isEmpty()) {
            started = true;
            continue;
        }
        // Finishes are dropped wherever they stand; classFileText appends the finish code instead.
        if (control.kind == Kind::Finish)
            continue;
        if (control.kind != Kind::Control) {
            notes.append(ImportText::tr("%1: %2 番目の %3（%4）は除きました")
                             .arg(what)
                             .arg(i + 1)
                             .arg(kindText(control.kind), control.id));
            continue;
        }
        if (!isWholeNumber(control.id)) {
            notes.append(ImportText::tr("%1: %2 番目のコントロール「%3」は番号が整数でないため"
                                        "除きました")
                             .arg(what)
                             .arg(i + 1)
                             .arg(control.id));
            continue;
        }
        imported.controls.append(control.id.toInt());
    }
    // The finish takes the position after the controls, so controls plus finish must stay within
    // LastPosition, the limit parseClassLine checks.
    if (imported.controls.size() > MaxControls) {
        notes.append(ImportText::tr("%1: コントロールが %2 個あります。Class.txt に入るのは %3 個"
                                    "までのため、取り込みません")
                         .arg(what)
                         .arg(imported.controls.size())
                         .arg(MaxControls));
        return std::nullopt;
    }
    // A comma would split the class line; a full-width one reads alike.
    if (imported.name.contains(u',')) {
        const QString changed = QString(imported.name).replace(u',', u'，');
        notes.append(
            ImportText::tr("%1: クラス名「%2」のカンマを全角にしました").arg(what, imported.name));
        imported.name = changed;
    }
    bool lossless = true;
    // Only the lossless flag is used: a name with a character encodeAnsi would lose, or a blank
    // one, is refused rather than saved altered.
    encodeAnsi(imported.name, &lossless);
    if (!lossless || imported.name.trimmed().isEmpty()) {
        notes.append(ImportText::tr("%1: クラス名「%2」は Class.txt に保存できないため、"
                                    "取り込みません")
                         .arg(what, imported.name));
        return std::nullopt;
    }
    return imported;
}

} // namespace

CourseImport importCourses(const IofRace& race)
{
    CourseImport import;
    QSet<QString> names;
    int number = 0;
    for (const IofCourse& course : race.courses) {
        auto imported = classOf(race, course, ++number, import.notes);
        if (!imported)
            continue;
        // Names compare in upper case, like the case-insensitive class collection: after "M21", a
        // later "m21" is refused, so the first course wins.
        if (names.contains(imported->name.toUpper())) {
            import.notes.append(ImportText::tr("コース %1: クラス %2 はすでにあるため、"
                                               "取り込みません")
                                    .arg(imported->course, imported->name));
            continue;
        }
        names.insert(imported->name.toUpper());
        import.classes.push_back(std::move(*imported));
    }
    // Classes are told apart by their controls: the same ones twice would
    // take each other's runners.
    std::vector<bool> grouped(import.classes.size());
    // With classes A, B, C where A and C share controls, i = 0 collects A and C and marks C. C
    // never heads a group, so the first in course order takes all the twins' runners.
    for (size_t i = 0; i < import.classes.size(); ++i) {
        if (grouped[i])
            continue; // a twin of an earlier class
        QStringList twins{import.classes[i].name};
        for (size_t j = i + 1; j < import.classes.size(); ++j) {
            if (!grouped[j] && import.classes[j].controls == import.classes[i].controls) {
                twins.append(import.classes[j].name);
                grouped[j] = true;
            }
        }
        if (twins.size() > 1) {
            import.twins.push_back(twins);
            import.notes.append(ImportText::tr("%1 は同じコントロールのコースです。これらの"
                                               "選手はすべて %2 に入ります")
                                    .arg(twins.join(ImportText::tr("、")), twins.front()));
        }
    }
    return import;
}

void mergeTwins(CourseImport& import)
{
    // Finds a class by name, ignoring case; end() when none matches.
    const auto named = [&import](const QString& name) {
        return std::find_if(
            import.classes.begin(), import.classes.end(),
            [&](const ImportedClass& c) { return c.name.compare(name, Qt::CaseInsensitive) == 0; });
    };
    for (const QStringList& twins : import.twins) {
        const QString name = twins.join(QStringLiteral(" / "));
        // A class of that name already: the twins stay as they are.
        if (named(name) != import.classes.end() || named(twins[0]) == import.classes.end())
            continue;
        // The merged class starts as a copy of the head, keeping the controls all twins share.
        ImportedClass merged = *named(twins[0]);
        merged.name = name;
        // Each other twin adds its course name and any new assigned classes, then is erased.
        // Erasing can shift the head, so it is looked up again by name before it is overwritten.
        for (const QString& twin : twins.sliced(1)) {
            const auto other = named(twin);
            if (other == import.classes.end())
                continue;
            merged.course += QStringLiteral(" / ") + other->course;
            for (const QString& assigned : other->assignedClasses) {
                if (!merged.assignedClasses.contains(assigned))
                    merged.assignedClasses.append(assigned);
            }
            import.classes.erase(other);
        }
        *named(twins[0]) = merged;
    }
    import.twins.clear();
}

QString classFileText(const CourseImport& import, qint32 finishCode)
{
    QString text;
    for (const ImportedClass& imported : import.classes) {
        // Controls 31 and 45 with finish 100 give the line "A,0,31,45,100" and CRLF.
        QStringList codes = {QStringLiteral("0")};
        for (const qint32 code : imported.controls)
            codes.append(QString::number(code));
        codes.append(QString::number(finishCode));
        text += classFileLine(imported.name, codes.join(u','));
    }
    return text;
}

} // namespace vantrell
