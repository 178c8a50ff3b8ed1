#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

namespace vantrell {

// The texts of loads and data files the operator reads, in the interface's
// language.
struct LoadText
{
    Q_DECLARE_TR_FUNCTIONS(LoadText)
};

// What a folder load could not use. Warnings name a line that was skipped;
// errors name a file that exists but could not be read.
struct LoadReport
{
    struct Issue
    {
        QString file; // file name within the folder, or full path beside the program
        int line = 0; // counting from 1; 0 for the whole file
        QString message;

        QString text() const
        {
            return line > 0 ? QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message)
                            : QStringLiteral("%1: %2").arg(file, message);
        }
    };

    QList<Issue> warnings;
    QList<Issue> errors;

    void warn(const QString& file, int line, const QString& message)
    {
        warnings.append({file, line, message});
    }
    void fail(const QString& file, const QString& message) { errors.append({file, 0, message}); }
};

// Whether the file can be read; one that is there but cannot be read is
// reported, so a locked or damaged file is never mistaken for a missing one.
bool checkReadable(const QString& path, LoadReport& report);

// Lists lines whose characters could not all be read in the file's encoding.
inline void warnDamagedLines(const QString& file, const QList<int>& lines, LoadReport& report)
{
    for (int line : lines)
        report.warn(file, line, LoadText::tr("この行の文字コードで読めない文字を置き換えました"));
}

} // namespace vantrell
