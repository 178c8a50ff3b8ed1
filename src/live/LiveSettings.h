#pragma once

#include <QString>

namespace vantrell {

// The [Live] settings: the results server for the arena network, and the
// timed publishing of result files to a folder.
struct LiveSettings
{
    bool serve = false;
    int port = 8080;
    QString address; // empty: every interface
    QString publishFolder;
    int publishSeconds = 0; // 0: no timed publishing

    static LiveSettings load();
    // False when the settings store could not be written.
    bool save() const;
};

} // namespace vantrell
