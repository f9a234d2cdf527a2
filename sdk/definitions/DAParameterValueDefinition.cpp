#include "definitions/DAParameterValueDefinition.h"

#include "base/Exceptions.h"
#include "definitions/OxaTypeFactory.h"

#include <memory>

namespace Kst {

template class DAParameterValueDefinition<signed char>;
template class DAParameterValueDefinition<unsigned char>;
template class DAParameterValueDefinition<short>;
template class DAParameterValueDefinition<unsigned short>;
template class DAParameterValueDefinition<int>;
template class DAParameterValueDefinition<unsigned int>;
template class DAParameterValueDefinition<float>;
template class DAParameterValueDefinition<double>;
template class DAParameterValueDefinition<OxaBlock>;
template class DAParameterValueDefinition<OxaString>;
template class DAParameterValueDefinition<long long>;
template class DAParameterValueDefinition<unsigned long long>;
template class DAParameterValueDefinition<OxaBigBlock>;
template class DAParameterValueDefinition<OxaUnits>;
template class DAParameterValueDefinition<OxaPercent>;
template class DAParameterValueDefinition<OxaError>;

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
