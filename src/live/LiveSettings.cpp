/*
 * Reads and writes the [Live] settings as strings under one registry key, and finds the serve port
 * among the program's arguments. load() starts from the struct's defaults and replaces each one
 * only when the stored text is usable; save() writes every field back in a single call.
 */
#include "live/LiveSettings.h"

#include "storage/Registry.h"

namespace vantrell {

namespace {

const QString LiveKey = QStringLiteral("SOFTWARE\\Brenwick\\Vantrell\\Live");

// Text that does not parse as a whole number, or lies outside [low, high], gives the fallback; for
// example a stored Port of "70000" keeps 8080.
int readNumber(const QString& name, int fallback, int low, int high)
{
    bool ok = false;
    const int value = RegReadString(LiveKey, name).toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

} // namespace

LiveSettings LiveSettings::load()
{
    LiveSettings settings;
    // Only the exact text "1" turns serving on; anything else, including "true", leaves it off.
    settings.serve = RegReadString(LiveKey, QStringLiteral("Serve")) == u"1";
    settings.port = readNumber(QStringLiteral("Port"), settings.port, 1, 65535);
    settings.address = RegReadString(LiveKey, QStringLiteral("Address")).trimmed();
    settings.publishFolder = RegReadString(LiveKey, QStringLiteral("PublishFolder"));
    // An unusable value falls back to 0, which turns timed publishing off rather than keeping a
    // default interval.
    settings.publishSeconds = readNumber(QStringLiteral("PublishSeconds"), 0, 0, 86400);
    settings.maxConnections =
        readNumber(QStringLiteral("MaxConnections"), settings.maxConnections, 1, 100000);
    settings.maxPerAddress =
        readNumber(QStringLiteral("MaxConnectionsPerAddress"), settings.maxPerAddress, 1, 100000);
    return settings;
}

bool LiveSettings::save() const
{
    return RegWriteValues(LiveKey, {
                                       {"Serve", regFlag(serve)},
                                       {"Port", QString::number(port)},
                                       {"Address", address},
                                       {"PublishFolder", publishFolder},
                                       {"PublishSeconds", QString::number(publishSeconds)},
                                       {"MaxConnections", QString::number(maxConnections)},
                                       {"MaxConnectionsPerAddress", QString::number(maxPerAddress)},
                                   });
}

std::optional<quint16> serveArgument(const QStringList& arguments, QString* error)
{
    // The first "--serve" found decides the result: a bad value returns at once with the error
    // set, so a later good one is never seen.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString value;
        // "--serve" as the last argument gets an empty value, which fails to parse and is reported
        // as an error.
        if (arguments[i] == u"--serve")
            value = i + 1 < arguments.size() ? arguments[i + 1] : QString();
        else if (arguments[i].startsWith(u"--serve="))
            value = arguments[i].sliced(8);
        else
            continue;
        bool ok = false;
        const int port = value.toInt(&ok);
        if (ok && port >= 1 && port <= 65535)
            return quint16(port);
        *error = QStringLiteral("--serve needs a port from 1 to 65535, not \"%1\"").arg(value);
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace vantrell
