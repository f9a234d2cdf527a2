#pragma once

#include <QMap>
#include <QMetaType>
#include <QString>

// One discovered device: its address text and what it answered to the query.
class DeviceInfo
{
public:
    // The answered fields in query order: className, instanceName,
    // softwareVersion, hardwareVersion.
    static constexpr int FieldCount = 4;

    // Field i of the answered ones; null outside them.
    QString* field(int i);

    bool operator==(const DeviceInfo& other) const;
    bool operator!=(const DeviceInfo& other) const { return !(*this == other); }

    QString ipAddress;
    QString className;
    QString instanceName;
    QString softwareVersion;
    QString hardwareVersion;
};

Q_DECLARE_METATYPE(DeviceInfo)
