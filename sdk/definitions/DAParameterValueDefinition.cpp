/*
 * Streams parameter value definitions behind a type code, which lets the reader create the right
 * typed object before filling it.
 */
#include "definitions/DAParameterValueDefinition.h"

#include "base/Exceptions.h"
#include "definitions/OxaTypeFactory.h"
#include "values/ValueTypeList.h"

#include <memory>

namespace Kst {

// Emits the template code that the header declares extern; a value type left out here would fail
// to link.
KST_INSTANTIATE_FOR_VALUE_TYPES(DAParameterValueDefinition)

void writeDAParameterValueDefinition(OxaStream& stream, const DAParameterValueDefinitionBase& definition)
{
    stream.writeUByte(UByte(definition.getValueType()));
    definition.write(stream);
}

std::unique_ptr<DAParameterValueDefinitionBase> readDAParameterValueDefinition(OxaStream& stream)
{
    std::unique_ptr<DAParameterValueDefinitionBase> definition;
    try {
        definition = getTypeFactory(stream.readUByte()).createDAParameterValueDefinition();
    } catch (const UnknownTypeException&) {
        throw OxaStreamReadException();
    }
    definition->read(stream);
    return definition;
}

} // namespace Kst
