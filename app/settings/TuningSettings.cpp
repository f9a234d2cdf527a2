/*
 * Reads the FTP user, password and cloud address from the store afresh on each call, a password
 * that does not open coming back empty, and leaves checking the port to NetworkSettings.
 */
#include "settings/TuningSettings.h"

#include "settings/NetworkSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

QString TuningSettings::ftpUser()
{
    return Zq8Settings().value(SettingsKeys::TuningsFtpUser, QStringLiteral("moraftp")).toString();
}

QString TuningSettings::ftpPassword()
{
    return Zq8Settings().value(SettingsKeys::TuningsFtpPassword, QString()).toString();
}

quint16 TuningSettings::ftpPort()
{
    return NetworkSettings::port(SettingsKeys::FtpPort, DefaultFtpPort);
}

QString TuningSettings::cloudAddress()
{
    return Zq8Settings().value(SettingsKeys::TuningsCloudAddress, QString()).toString().trimmed();
}
