/*
 * Reads and writes string values in the program's QSettings store, where a registry-style key path
 * picks a settings group. Each call opens its own user-scope QSettings, enters the group and runs
 * one action, so no state is kept between calls; writes are synced at once and report the store's
 * status.
 */
#include "storage/Registry.h"

#include <QSettings>

namespace vantrell {

namespace {

QString groupFor(const QString& keyPath)
{
    // A key path starting with this prefix, in any letter case, has the prefix cut off; any other
    // path is used whole as the group.
    static const QString programKey = QStringLiteral("SOFTWARE\\Brenwick\\Vantrell\\");
    QString group = keyPath.startsWith(programKey, Qt::CaseInsensitive)
                        ? keyPath.sliced(programKey.size())
                        : keyPath;
    // QSettings nests groups with "/", so "a\b" becomes group b inside a.
    return group.replace(u'\\', u'/');
}

template <typename Action> auto inGroup(const QString& keyPath, Action action)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                    QString::fromUtf16(SettingsOrganization),
                    QString::fromUtf16(SettingsApplication));
    store.beginGroup(groupFor(keyPath));
    return action(store);
}

} // namespace

QString RegReadString(const QString& keyPath, const QString& valueName)
{
    const QString value =
        inGroup(keyPath, [&](QSettings& store) { return store.value(valueName).toString(); });
    // Only the text before the first zero character counts: "ab\0cd" reads as "ab".
    const qsizetype zero = value.indexOf(QChar(0));
    return zero < 0 ? value : value.first(zero);
}

bool RegWriteString(const QString& keyPath, const QString& valueName, const QString& value)
{
    return inGroup(keyPath, [&](QSettings& store) {
        store.setValue(valueName, value);
        // Syncing before reading the status makes a failed write show as an error here.
        store.sync();
        return store.status() == QSettings::NoError;
    });
}

bool RegWriteValues(const QString& keyPath, std::initializer_list<RegValue> values)
{
    return inGroup(keyPath, [&](QSettings& store) {
        for (const RegValue& value : values)
            store.setValue(QString::fromLatin1(value.name), value.text);
        store.sync();
        return store.status() == QSettings::NoError;
    });
}

} // namespace vantrell
