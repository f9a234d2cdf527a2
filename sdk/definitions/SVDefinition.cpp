/*
 * Connects untyped state variables and definitions with their typed forms and with the structure
 * above them. Names are derived by climbing to the root structure, and the definition behind an SV
 * is found by trying the class that its type code selects. In a stream the type byte comes first,
 * because the reader must build the right instantiation before that object can read itself.
 */
#include "definitions/SVDefinition.h"

#include "base/Exceptions.h"
#include "definitions/OxaObjectStructure.h"
#include "definitions/OxaTypeFactory.h"
#include "values/ValueTypeList.h"

#include <memory>

namespace Kst {

KST_INSTANTIATE_FOR_VALUE_TYPES(SVDefinition)

OxaObjectStructure* rootStructureOf(StructureMember& member)
{
    StructureMember* root = &member;
    while (root->getParent())
        root = root->getParent();
    // The type check makes the downcast valid. A member without a parent is its own root, so a
    // detached definition gives null.
    return root->getType() == MemberType::Structure ? static_cast<OxaObjectStructure*>(root) : nullptr;
}

OxaString derivedSvName(StructureMember& member, UWord svId)
{
    OxaString name;
    if (OxaObjectStructure* structure = rootStructureOf(member))
        structure->getSvName(svId, name);
    return name;
}

ISVDefinitionBase* definitionOf(SVBase& sv)
{
    return visitValueType(
        sv.getType(),
        [&sv](auto tag) -> ISVDefinitionBase* {
            // SVs of other classes than SV<T> carry no definition.
            auto* typed = dynamic_cast<SV<typename decltype(tag)::Type>*>(&sv);
            return typed ? typed->getDefinition() : nullptr;
        },
        []() -> ISVDefinitionBase* { return nullptr; });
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
        // Only the type lookup is translated into a read failure; the definition's own read runs
        // outside the try.
        definition = getTypeFactory(stream.readUByte()).createSVDefinition();
    } catch (const UnknownTypeException&) {
        throw OxaStreamReadException();
    }
    definition->read(stream);
    return definition;
}

} // namespace Kst
