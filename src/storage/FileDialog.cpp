/*
 * Converts pipe-separated filter strings into QFileDialog name filters and completes file names
 * for the chosen filter. filterSuffix takes the extension of a filter's first pattern and
 * suffixDot finds a name's extension. nameForFilter and filterIndexOfName compare the two.
 * ShowFileDialog passes the converted filters to a FileDialog and returns the chosen name.
 */
#include "storage/FileDialog.h"

#include <QRegularExpression>

namespace vantrell {

QStringList nameFiltersFromFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList nameFilters;
    // Pairs are read two at a time, and a trailing description without a pattern is dropped: "Lap
    // file|*.lxm;*.txt" gives "Lap file (*.lxm *.txt)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        const QString shown = u'(' + patterns + u')';
        nameFilters.append(description.contains(shown) ? description : description + u' ' + shown);
    }
    return nameFilters;
}

QString filterSuffix(const QString& nameFilter)
{
    // Matches the first "(*.ext" followed by a space or ")"; "(*)" or "(Class.txt)" give empty.
    static const QRegularExpression firstPattern(QStringLiteral("\\(\\*\\.(\\w+)[ )]"));
    const QRegularExpressionMatch match = firstPattern.match(nameFilter);
    return match.hasMatch() ? match.captured(1) : QString();
}

namespace {

// Where the name's suffix starts, at its dot; -1 for none, or for a hidden
// file's leading dot.
qsizetype suffixDot(const QString& name)
{
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot before the last slash, or right after it as in "dir/.hidden", means no suffix.
    return dot <= slash + 1 ? -1 : dot;
}

} // namespace

QString nameForFilter(const QString& name, const QStringList& nameFilters, int filterIndex)
{
    if (filterIndex < 1 || filterIndex > nameFilters.size())
        return name;
    const QString suffix = filterSuffix(nameFilters[filterIndex - 1]);
    if (suffix.isEmpty() || name.isEmpty())
        return name;
    const qsizetype dot = suffixDot(name);
    if (dot < 0)
        return name + u'.' + suffix;
    // A suffix is replaced only when it belongs to one of the filters: with filters for lxm and
    // txt and lxm chosen, "a.txt" becomes "a.lxm" while "a.bak" stays.
    return filterIndexOfName(name, nameFilters) > 0 ? name.first(dot + 1) + suffix : name;
}

int filterIndexOfName(const QString& name, const QStringList& nameFilters)
{
    const qsizetype dot = suffixDot(name);
    if (dot < 0)
        return 0;
    const QString suffix = name.sliced(dot + 1);
    for (qsizetype i = 0; i < nameFilters.size(); ++i) {
        if (filterSuffix(nameFilters[i]).compare(suffix, Qt::CaseInsensitive) == 0)
            return int(i + 1);
    }
    return 0;
}

QString ShowFileDialog(FileDialog& dialog, FileDialogMode mode, const QString& title,
                       const QString& filter)
{
    if (!dialog.choose(mode, title, nameFiltersFromFilter(filter)))
        return {};
    return dialog.fileName();
}

} // namespace vantrell
