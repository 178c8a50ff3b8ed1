#pragma once

#include <QString>

namespace vantrell {

// Whether the file can be opened for reading; false for folders, missing
// files and invalid paths. Never throws.
bool FileExists(const QString& path);

// Appends the native path separator unless the path already ends in "\" or "/".
QString AddPathSep(const QString& path);

// Text after the last separator: "\" first, then "/", then ":".
QString GetFileName(const QString& path);

// Text up to and including the last separator, found as GetFileName finds it;
// empty without one.
QString GetFolderName(const QString& path);

// The event name shown on slips and result pages unless one is set: the
// data folder's name.
QString folderEventName(const QString& dataFolder);

} // namespace vantrell
