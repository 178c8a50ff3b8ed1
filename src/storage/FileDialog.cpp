#include "storage/FileDialog.h"

namespace vantrell {

QStringList nameFiltersFromFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList nameFilters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        const QString shown = u'(' + patterns + u')';
        nameFilters.append(description.contains(shown) ? description : description + u' ' + shown);
    }
    return nameFilters;
}

QString ShowFileDialog(FileDialog& dialog, FileDialogMode mode, const QString& title,
                       const QString& filter)
{
    if (!dialog.choose(mode, title, nameFiltersFromFilter(filter)))
        return {};
    return dialog.fileName();
}

} // namespace vantrell
