/*
 * Looks settings up at the time of each call and keeps no copy; an absent value, or for ports an
 * unusable one, gives way to a default.
 */
#include "settings/NetworkSettings.h"

#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "users/UserTable.h"

#include <QDebug>

quint16 NetworkSettings::consolePort()
{
    return port(SettingsKeys::ConsolePort, DefaultConsolePort);
}

quint16 NetworkSettings::port(const QString& key, quint16 fallback)
{
    const QVariant stored = Zq8Settings().value(key);
    if (!stored.isValid())
        return fallback;
    bool number = false;
    // Text such as "-1" or "19x" clears number, while "70000" parses and fails the range check, so
    // the cast below cannot truncate.
    const uint port = stored.toString().trimmed().toUInt(&number);
    if (!number || port == 0 || port > 65535) {
        qWarning() << key << "holds no port number; the port is" << fallback;
        return fallback;
    }
    return static_cast<quint16>(port);
}

QString NetworkSettings::defaultDevicePassword()
{
    const QString shipped = QString::fromStdString(Kst::UserTable::getBuiltInCredential());
    return Zq8Settings().value(SettingsKeys::DefaultDevicePassword, shipped).toString();
}

QString NetworkSettings::consoleUser()
{
    return QString::fromStdString(Kst::UserTable::getBuiltInCredential());
}
