#include "values/OxaValueEntry.h"

#include "base/Exceptions.h"

#include <new>

namespace Kst {

OxaValueEntryBase* createValueEntry(OxaType type)
{
    switch (type) {
    case OxaType::Byte:
        return new OxaValueEntry<signed char>();
    case OxaType::UByte:
        return new OxaValueEntry<unsigned char>();
    case OxaType::Word:
        return new OxaValueEntry<short>();
    case OxaType::UWord:
        return new OxaValueEntry<unsigned short>();
    case OxaType::Long:
        return new OxaValueEntry<int>();
    case OxaType::ULong:
        return new OxaValueEntry<unsigned int>();
    case OxaType::Float32:
        return new OxaValueEntry<float>();
    case OxaType::Float64:
        return new OxaValueEntry<double>();
    case OxaType::Block:
        return new OxaValueEntry<OxaBlock>();
    case OxaType::String:
        return new OxaValueEntry<OxaString>();
    case OxaType::Long64:
        return new OxaValueEntry<long long>();
    case OxaType::ULong64:
        return new OxaValueEntry<unsigned long long>();
    case OxaType::BigBlock:
        return new OxaValueEntry<OxaBigBlock>();
    case OxaType::Units:
        return new OxaValueEntry<OxaUnits>();
    case OxaType::Percent:
        return new OxaValueEntry<OxaPercent>();
    case OxaType::Error:
        return new OxaValueEntry<OxaError>();
    }
    throw UnknownTypeException();
}

OxaValueEntryBase* constructInlineValueEntry(OxaType type, void* storage)
{
    switch (type) {
    case OxaType::Byte:
        return new (storage) OxaValueEntry<signed char>();
    case OxaType::UByte:
        return new (storage) OxaValueEntry<unsigned char>();
    case OxaType::Word:
        return new (storage) OxaValueEntry<short>();
    case OxaType::UWord:
        return new (storage) OxaValueEntry<unsigned short>();
    case OxaType::Long:
        return new (storage) OxaValueEntry<int>();
    case OxaType::ULong:
        return new (storage) OxaValueEntry<unsigned int>();
    case OxaType::Float32:
        return new (storage) OxaValueEntry<float>();
    case OxaType::Float64:
        return new (storage) OxaValueEntry<double>();
    case OxaType::Long64:
        return new (storage) OxaValueEntry<long long>();
    case OxaType::ULong64:
        return new (storage) OxaValueEntry<unsigned long long>();
    default:
        return nullptr;
    }
}

} // namespace Kst
