#pragma once

#include <QMetaType>
#include <QString>

// One preset slot of the processor: its name and its number (1 to 100).
struct PresetInfo
{
    QString name;
    int id = 0;
};

Q_DECLARE_METATYPE(PresetInfo)
