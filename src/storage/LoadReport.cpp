/*
 * Tells a file that can be read apart from one that exists but cannot be read.
 */
#include "storage/LoadReport.h"

#include "storage/PathRoutines.h"

#include <QFileInfo>

namespace vantrell {

bool checkReadable(const QString& path, LoadReport& report)
{
    if (FileExists(path))
        return true;
    const QFileInfo info(path);
    // A missing path or a folder returns false with nothing reported.
    if (info.exists() && !info.isDir())
        report.fail(path, info.isFile() ? LoadText::tr("読み取れません")
                                        : LoadText::tr("通常のファイルではありません"));
    return false;
}

} // namespace vantrell
