/*
 * Adds the object input that starts a layout chain to the structure. If the condition holds, the
 * stored name is resolved against the current naming levels, so inside a group it can refer to
 * that repetition's input.
 */
#include "definitions/FromInputDefinition.h"

#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"

#include <string>

namespace Kst {

FromInputDefinition::FromInputDefinition() = default;

FromInputDefinition::FromInputDefinition(const OxaString& name, ULong portType)
    : NamedPortMember(name, portType)
{
}

FromInputDefinition::~FromInputDefinition() = default;

void FromInputDefinition::instantiate(OxaObjectStructure& structure, MemberIds, MemberInfo& info, bool evaluate)
{
    if (!isConditionTrue(evaluate))
        return;
    OxaString name;
    info.resolveReference(name, getName());
    structure.addFromInput(name, *this);
}

int FromInputDefinition::getType() const
{
    return MemberType::FromInput;
}

OxaString FromInputDefinition::describe(const OxaString& text, const DAParameterIndex&) const
{
    // Text "In" with port type 2 gives "From input : In Type : 2".
    return "From input : " + text + " Type : " + std::to_string(getPortType());
}

} // namespace Kst
