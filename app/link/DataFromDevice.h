#pragma once

#include <QMetaType>
#include <QString>

// One console request or reply: the processing object ("NPO" for a node
// path), the state variable (or the node path without its leading
// backslashes, "Node\SV\DeviceName"), the value form ("%" for percent, empty
// for text), the value and the console verb. Copied by value, across threads too.
class DataFromDevice
{
public:
    DataFromDevice() = default;
    DataFromDevice(QString poName, QString svName, QString valueType, QString value, QString command);

    // The processing object of a node path.
    static QString nodeObject() { return QStringLiteral("NPO"); }

    bool operator==(const DataFromDevice& other) const;
    bool operator!=(const DataFromDevice& other) const { return !(*this == other); }

    QString poName;
    QString svName;
    QString valueType;
    QString value;
    QString command;
};

Q_DECLARE_METATYPE(DataFromDevice)
