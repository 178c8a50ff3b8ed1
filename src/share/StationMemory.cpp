/*
 * Keeps a station's identity and its last-known server positions under one settings key, tied to
 * this computer and data folder. load hands out a fresh identity whenever the stored owner differs
 * and saves it at once with default positions. save writes every field along with the current
 * owner.
 */
#include "share/StationMemory.h"

#include "storage/Registry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSysInfo>
#include <QUuid>

namespace vantrell {

namespace {

const QString StationKey = QStringLiteral("SOFTWARE\\Brenwick\\Vantrell\\Station");

QString read(const char* name)
{
    return RegReadString(StationKey, QString::fromLatin1(name)).trimmed();
}

// The computer and the folder an identity belongs to.
QString ownerOf(const QString& dataFolder)
{
    // The owner joins the machine's unique id in hex with the folder's cleaned absolute path, so
    // "data/" and "./data" opened from the same place match.
    return QString::fromLatin1(QSysInfo::machineUniqueId().toHex()) + u'|' +
           QDir::cleanPath(QDir(dataFolder).absolutePath());
}

} // namespace

StationMemory StationMemory::load(const QString& dataFolder)
{
    StationMemory memory;
    memory.stationId = read("StationId");
    // The stored positions are dropped here too, since they describe another computer's or
    // folder's data.
    if (memory.stationId.isEmpty() || read("Owner") != ownerOf(dataFolder)) {
        memory.stationId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        memory.save(dataFolder);
        return memory;
    }
    memory.serverInstance = read("Server");
    memory.cardsOnServer = read("CardsOnServer").toLongLong();
    bool known = false;
    const qint64 names = read("NamesOnServer").toLongLong(&known);
    // A missing or unparsable value becomes -1 (unknown), whereas the cards and classes fields
    // read as 0.
    memory.namesOnServer = known ? names : -1;
    memory.classesVersion = read("ClassesVersion").toLongLong();
    memory.classesHash = read("ClassesHash");
    return memory;
}

bool StationMemory::save(const QString& dataFolder) const
{
    return RegWriteValues(StationKey, {
                                          {"StationId", stationId},
                                          {"Owner", ownerOf(dataFolder)},
                                          {"Server", serverInstance},
                                          {"CardsOnServer", QString::number(cardsOnServer)},
                                          {"NamesOnServer", QString::number(namesOnServer)},
                                          {"ClassesVersion", QString::number(classesVersion)},
                                          {"ClassesHash", classesHash},
                                      });
}

QString StationMemory::hashOf(const QString& classes)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(classes.toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace vantrell
