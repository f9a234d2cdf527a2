#include "statevars/Attribute.h"

#include "objects/OxaStreamReadException.h"
#include "objects/UnknownTypeException.h"

#include <memory>

namespace Kst {

AttributeBase* createEmptyAttribute(OxaType type)
{
    switch (type) {
    case OxaType::Byte:
        return new Attribute<signed char>();
    case OxaType::UByte:
        return new Attribute<unsigned char>();
    case OxaType::Word:
        return new Attribute<short>();
    case OxaType::UWord:
        return new Attribute<unsigned short>();
    case OxaType::Long:
        return new Attribute<int>();
    case OxaType::ULong:
        return new Attribute<unsigned int>();
    case OxaType::Float32:
        return new Attribute<float>();
    case OxaType::Float64:
        return new Attribute<double>();
    case OxaType::Block:
        return new Attribute<OxaBlock>();
    case OxaType::String:
        return new Attribute<OxaString>();
    case OxaType::Long64:
        return new Attribute<long long>();
    case OxaType::ULong64:
        return new Attribute<unsigned long long>();
    case OxaType::BigBlock:
        return new Attribute<OxaBigBlock>();
    case OxaType::Units:
        return new Attribute<OxaUnits>();
    case OxaType::Percent:
        return new Attribute<OxaPercent>();
    case OxaType::Error:
        return new Attribute<OxaError>();
    }
    return nullptr;
}

AttributeBase* readAttribute(OxaStream& stream)
{
    const OxaType type = static_cast<OxaType>(stream.readUByte());
    try {
        std::unique_ptr<AttributeBase> attribute(createEmptyAttribute(type));
        if (!attribute)
            throw UnknownTypeException();
        attribute->read(stream);
        return attribute.release();
    } catch (const UnknownTypeException&) {
        throw OxaStreamReadException();
    }
}

} // namespace Kst
