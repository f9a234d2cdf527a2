/*
 * Expands a layout element into a link to an object output, provided its condition holds.
 */
#include "definitions/ToOutputDefinition.h"

#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"

#include <string>

namespace Kst {

ToOutputDefinition::ToOutputDefinition() = default;

ToOutputDefinition::ToOutputDefinition(const OxaString& name, ULong portType)
    : NamedPortMember(name, portType)
{
}

ToOutputDefinition::~ToOutputDefinition() = default;

void ToOutputDefinition::instantiate(OxaObjectStructure& structure, MemberIds, MemberInfo& info, bool evaluate)
{
    if (!isConditionTrue(evaluate))
        return;
    OxaString name;
    // The resolved name goes into a local, so the definition keeps its own name for the next
    // expansion.
    info.resolveReference(name, getName());
    structure.addToOutput(name, *this);
}

int ToOutputDefinition::getType() const
{
    return MemberType::ToOutput;
}

OxaString ToOutputDefinition::describe(const OxaString& text, const DAParameterIndex&) const
{
    // Text "Out" with port type 3 gives "To output : Out Type : 3".
    return "To output : " + text + " Type : " + std::to_string(getPortType());
}

} // namespace Kst
