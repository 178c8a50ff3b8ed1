#include "storage/LoadReport.h"

#include "storage/PathRoutines.h"

#include <QFileInfo>

namespace vantrell {

bool checkReadable(const QString& path, LoadReport& report)
{
    if (FileExists(path))
        return true;
    const QFileInfo info(path);
    if (info.exists() && !info.isDir())
        report.fail(path, info.isFile() ? QStringLiteral("cannot be read")
                                        : QStringLiteral("not a regular file"));
    return false;
}

} // namespace vantrell
