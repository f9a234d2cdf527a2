/*
 * Gives the four answered fields by index, so callers can fill them in query order, and compares
 * devices by address and all four answers.
 */
#include "discovery/DeviceInfo.h"

QString* DeviceInfo::field(int i)
{
    QString* const fields[FieldCount] = {&className, &instanceName, &softwareVersion, &hardwareVersion};
    return i >= 0 && i < FieldCount ? fields[i] : nullptr;
}

bool DeviceInfo::operator==(const DeviceInfo& other) const
{
    return ipAddress == other.ipAddress && className == other.className && instanceName == other.instanceName
           && softwareVersion == other.softwareVersion && hardwareVersion == other.hardwareVersion;
}
