/*
 * Builds a record by moving in its five texts, and compares two records field by field, so two
 * that differ only in value form or verb are unequal.
 */
#include "link/DataFromDevice.h"

#include <utility>

DataFromDevice::DataFromDevice(QString poName, QString svName, QString valueType, QString value, QString command)
    : poName(std::move(poName))
    , svName(std::move(svName))
    , valueType(std::move(valueType))
    , value(std::move(value))
    , command(std::move(command))
{
}

bool DataFromDevice::operator==(const DataFromDevice& other) const
{
    return poName == other.poName && svName == other.svName && valueType == other.valueType && value == other.value
           && command == other.command;
}
