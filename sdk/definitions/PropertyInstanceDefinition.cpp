#include "definitions/PropertyInstanceDefinition.h"

#include "base/Exceptions.h"
#include "definitions/OxaTypeFactory.h"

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

void writePropertyInstanceDefinition(OxaStream& stream, const PropertyInstanceDefinitionBase& definition)
{
    stream.writeUByte(UByte(definition.getValueType()));
    definition.write(stream);
}

std::unique_ptr<PropertyInstanceDefinitionBase> readPropertyInstanceDefinition(OxaStream& stream)
{
    std::unique_ptr<PropertyInstanceDefinitionBase> definition;
    try {
        definition = getTypeFactory(stream.readUByte()).createPropertyInstanceDefinition();
    } catch (const UnknownTypeException&) {
        throw OxaStreamReadException();
    }
    definition->read(stream);
    return definition;
}

} // namespace Kst
