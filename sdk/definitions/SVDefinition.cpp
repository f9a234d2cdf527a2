#include "definitions/SVDefinition.h"

#include "definitions/OxaObjectStructure.h"
#include "objects/OxaStreamReadException.h"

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

template <typename T>
ISVDefinitionBase* typedDefinitionOf(SVBase& sv)
{
    return static_cast<SV<T>&>(sv).getDefinition();
}

} // namespace

ISVDefinitionBase* definitionOf(SVBase& sv)
{
    switch (sv.getType()) {
    case OxaType::Byte: return typedDefinitionOf<signed char>(sv);
    case OxaType::UByte: return typedDefinitionOf<unsigned char>(sv);
    case OxaType::Word: return typedDefinitionOf<short>(sv);
    case OxaType::UWord: return typedDefinitionOf<unsigned short>(sv);
    case OxaType::Long: return typedDefinitionOf<int>(sv);
    case OxaType::ULong: return typedDefinitionOf<unsigned int>(sv);
    case OxaType::Float32: return typedDefinitionOf<float>(sv);
    case OxaType::Float64: return typedDefinitionOf<double>(sv);
    case OxaType::Block: return typedDefinitionOf<OxaBlock>(sv);
    case OxaType::String: return typedDefinitionOf<OxaString>(sv);
    case OxaType::Long64: return typedDefinitionOf<long long>(sv);
    case OxaType::ULong64: return typedDefinitionOf<unsigned long long>(sv);
    case OxaType::BigBlock: return typedDefinitionOf<OxaBigBlock>(sv);
    case OxaType::Units: return typedDefinitionOf<OxaUnits>(sv);
    case OxaType::Percent: return typedDefinitionOf<OxaPercent>(sv);
    case OxaType::Error: return typedDefinitionOf<OxaError>(sv);
    }
    return nullptr;
}

void writeSVDefinition(OxaStream& stream, const SVDefinitionBase& definition)
{
    stream.writeUByte(definition.getValueType());
    definition.write(stream);
}

namespace {

SVDefinitionBase* createSVDefinition(UByte valueType)
{
    switch (static_cast<OxaType>(valueType)) {
    case OxaType::Byte: return new SVDefinition<signed char>();
    case OxaType::UByte: return new SVDefinition<unsigned char>();
    case OxaType::Word: return new SVDefinition<short>();
    case OxaType::UWord: return new SVDefinition<unsigned short>();
    case OxaType::Long: return new SVDefinition<int>();
    case OxaType::ULong: return new SVDefinition<unsigned int>();
    case OxaType::Float32: return new SVDefinition<float>();
    case OxaType::Float64: return new SVDefinition<double>();
    case OxaType::Block: return new SVDefinition<OxaBlock>();
    case OxaType::String: return new SVDefinition<OxaString>();
    case OxaType::Long64: return new SVDefinition<long long>();
    case OxaType::ULong64: return new SVDefinition<unsigned long long>();
    case OxaType::BigBlock: return new SVDefinition<OxaBigBlock>();
    case OxaType::Units: return new SVDefinition<OxaUnits>();
    case OxaType::Percent: return new SVDefinition<OxaPercent>();
    case OxaType::Error: return new SVDefinition<OxaError>();
    }
    throw OxaStreamReadException();
}

} // namespace

SVDefinitionBase* readSVDefinition(OxaStream& stream)
{
    std::unique_ptr<SVDefinitionBase> definition(createSVDefinition(stream.readUByte()));
    definition->read(stream);
    return definition.release();
}

} // namespace Kst
