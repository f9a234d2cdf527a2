#include "definitions/PropertyInstanceDefinition.h"

#include "objects/OxaStreamReadException.h"
#include "objects/UnknownTypeException.h"

#include <memory>

namespace Kst {

template class PropertyInstanceDefinition<signed char>;
template class PropertyInstanceDefinition<unsigned char>;
template class PropertyInstanceDefinition<short>;
template class PropertyInstanceDefinition<unsigned short>;
template class PropertyInstanceDefinition<int>;
template class PropertyInstanceDefinition<unsigned int>;
template class PropertyInstanceDefinition<float>;
template class PropertyInstanceDefinition<double>;
template class PropertyInstanceDefinition<OxaBlock>;
template class PropertyInstanceDefinition<OxaString>;
template class PropertyInstanceDefinition<long long>;
template class PropertyInstanceDefinition<unsigned long long>;
template class PropertyInstanceDefinition<OxaBigBlock>;
template class PropertyInstanceDefinition<OxaUnits>;
template class PropertyInstanceDefinition<OxaPercent>;
template class PropertyInstanceDefinition<OxaError>;

PropertyInstanceDefinitionBase* createEmptyPropertyInstanceDefinition(UByte typeCode)
{
    switch (static_cast<OxaType>(typeCode)) {
    case OxaType::Byte: return new PropertyInstanceDefinition<signed char>();
    case OxaType::UByte: return new PropertyInstanceDefinition<unsigned char>();
    case OxaType::Word: return new PropertyInstanceDefinition<short>();
    case OxaType::UWord: return new PropertyInstanceDefinition<unsigned short>();
    case OxaType::Long: return new PropertyInstanceDefinition<int>();
    case OxaType::ULong: return new PropertyInstanceDefinition<unsigned int>();
    case OxaType::Float32: return new PropertyInstanceDefinition<float>();
    case OxaType::Float64: return new PropertyInstanceDefinition<double>();
    case OxaType::Block: return new PropertyInstanceDefinition<OxaBlock>();
    case OxaType::String: return new PropertyInstanceDefinition<OxaString>();
    case OxaType::Long64: return new PropertyInstanceDefinition<long long>();
    case OxaType::ULong64: return new PropertyInstanceDefinition<unsigned long long>();
    case OxaType::BigBlock: return new PropertyInstanceDefinition<OxaBigBlock>();
    case OxaType::Units: return new PropertyInstanceDefinition<OxaUnits>();
    case OxaType::Percent: return new PropertyInstanceDefinition<OxaPercent>();
    case OxaType::Error: return new PropertyInstanceDefinition<OxaError>();
    }
    throw UnknownTypeException();
}

void writePropertyInstanceDefinition(OxaStream& stream, const PropertyInstanceDefinitionBase& definition)
{
    stream.writeUByte(UByte(definition.getValueType()));
    definition.write(stream);
}

PropertyInstanceDefinitionBase* readPropertyInstanceDefinition(OxaStream& stream)
{
    std::unique_ptr<PropertyInstanceDefinitionBase> definition;
    try {
        definition.reset(createEmptyPropertyInstanceDefinition(stream.readUByte()));
    } catch (const UnknownTypeException&) {
        throw OxaStreamReadException();
    }
    definition->read(stream);
    return definition.release();
}

} // namespace Kst
