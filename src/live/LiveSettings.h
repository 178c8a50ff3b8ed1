#pragma once

#include <QStringList>

#include <optional>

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
    // Connections the results server holds at once, in all and per address.
    int maxConnections = 5000;
    int maxPerAddress = 16;

    static LiveSettings load();
    // False when the settings store could not be written.
    bool save() const;
};

// The port of "--serve PORT" or "--serve=PORT" among the program's
// arguments; nothing without one. An unusable port sets `error`.
std::optional<quint16> serveArgument(const QStringList& arguments, QString* error);

} // namespace vantrell
