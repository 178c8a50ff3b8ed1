#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vantrell::test {

// What a command-line tool said and how it ended.
struct Finished
{
    int exitCode;
    QString output;
    QString errors;
};

inline Finished runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace vantrell::test
