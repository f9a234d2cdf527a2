#include "definitions/SVDefinition.h"

#include "base/Exceptions.h"
#include "definitions/OxaObjectStructure.h"
#include "definitions/OxaTypeFactory.h"

#include <memory>

namespace Kst {

template class SVDefinition<signed char>;
template class SVDefinition<unsigned char>;
template class SVDefinition<short>;
template class SVDefinition<unsigned short>;
template class SVDefinition<int>;
template class SVDefinition<unsigned int>;
template class SVDefinition<float>;
template class SVDefinition<double>;
template class SVDefinition<OxaBlock>;
template class SVDefinition<OxaString>;
template class SVDefinition<long long>;
template class SVDefinition<unsigned long long>;
template class SVDefinition<OxaBigBlock>;
template class SVDefinition<OxaUnits>;
template class SVDefinition<OxaPercent>;
template class SVDefinition<OxaError>;

OxaObjectStructure* rootStructureOf(StructureMember& member)
{
    StructureMember* root = &member;
    while (root->getParent())
        root = root->getParent();
    return root->getType() == MemberType::Structure ? static_cast<OxaObjectStructure*>(root) : nullptr;
}

OxaString derivedSvName(StructureMember& member, UWord svId)
{
    OxaString name;
    if (OxaObjectStructure* structure = rootStructureOf(member))
        structure->getSvName(svId, name);
    return name;
}

namespace {

// SVs of other classes than SV<T> carry no definition.
template <typename T>
ISVDefinitionBase* typedDefinitionOf(SVBase& sv)
{
    SV<T>* typed = dynamic_cast<SV<T>*>(&sv);
    return typed ? typed->getDefinition() : nullptr;
}

} // namespace

ISVDefinitionBase* definitionOf(SVBase& sv)
{
    switch (sv.getType()) {
    case OxaType::Byte:
        return typedDefinitionOf<signed char>(sv);
    case OxaType::UByte:
        return typedDefinitionOf<unsigned char>(sv);
    case OxaType::Word:
        return typedDefinitionOf<short>(sv);
    case OxaType::UWord:
        return typedDefinitionOf<unsigned short>(sv);
    case OxaType::Long:
        return typedDefinitionOf<int>(sv);
    case OxaType::ULong:
        return typedDefinitionOf<unsigned int>(sv);
    case OxaType::Float32:
        return typedDefinitionOf<float>(sv);
    case OxaType::Float64:
        return typedDefinitionOf<double>(sv);
    case OxaType::Block:
        return typedDefinitionOf<OxaBlock>(sv);
    case OxaType::String:
        return typedDefinitionOf<OxaString>(sv);
    case OxaType::Long64:
        return typedDefinitionOf<long long>(sv);
    case OxaType::ULong64:
        return typedDefinitionOf<unsigned long long>(sv);
    case OxaType::BigBlock:
        return typedDefinitionOf<OxaBigBlock>(sv);
    case OxaType::Units:
        return typedDefinitionOf<OxaUnits>(sv);
    case OxaType::Percent:
        return typedDefinitionOf<OxaPercent>(sv);
    case OxaType::Error:
        return typedDefinitionOf<OxaError>(sv);
    }
    return nullptr;
}

void writeSVDefinition(OxaStream& stream, const SVDefinitionBase& definition)
{
    stream.writeUByte(definition.getValueType());
    definition.write(stream);
}

std::unique_ptr<SVDefinitionBase> readSVDefinition(OxaStream& stream)
{
    std::unique_ptr<SVDefinitionBase> definition;
    try {
        definition = getTypeFactory(stream.readUByte()).createSVDefinition();
    } catch (const UnknownTypeException&) {
        throw OxaStreamReadException();
    }
    definition->read(stream);
    return definition;
}

} // namespace Kst
