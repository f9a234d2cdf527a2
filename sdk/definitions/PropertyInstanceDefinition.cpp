/*
 * Carries a property definition through a stream as a type byte followed by its fields, so the
 * reader can choose the instantiation before it reads a field.
 */
#include "definitions/PropertyInstanceDefinition.h"

#include "base/Exceptions.h"
#include "definitions/OxaTypeFactory.h"
#include "values/ValueTypeList.h"

#include <memory>

namespace Kst {

KST_INSTANTIATE_FOR_VALUE_TYPES(PropertyInstanceDefinition)

void writePropertyInstanceDefinition(OxaStream& stream, const PropertyInstanceDefinitionBase& definition)
{
    stream.writeUByte(UByte(definition.getValueType()));
    definition.write(stream);
}

std::unique_ptr<PropertyInstanceDefinitionBase> readPropertyInstanceDefinition(OxaStream& stream)
{
    std::unique_ptr<PropertyInstanceDefinitionBase> definition;
    try {
        // An unknown code means bad stream data here, so it is turned into a read failure.
        definition = getTypeFactory(stream.readUByte()).createPropertyInstanceDefinition();
    } catch (const UnknownTypeException&) {
        throw OxaStreamReadException();
    }
    definition->read(stream);
    return definition;
}

} // namespace Kst
