/*
 * Expands an output port member of a class structure: once its condition holds, the reference in
 * its name is resolved, and its children expand between the calls that open and close the port.
 */
#include "definitions/OutputDefinition.h"

#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"

namespace Kst {

OutputDefinition::OutputDefinition() = default;

OutputDefinition::OutputDefinition(const OxaString& name, ULong portType)
    : NamedPortMember(name, portType)
{
}

OutputDefinition::~OutputDefinition() = default;

void OutputDefinition::instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate)
{
    if (!isConditionTrue(evaluate))
        return;
    OxaString name;
    info.resolveReference(name, getName());
    // The port must be open before the children expand, because SVs created meanwhile are added to
    // it.
    structure.createOutput(true, name, *this);
    MemberInfo childInfo(info);
    instantiateChildren(structure, ids, childInfo);
    structure.createOutput(false, name, *this);
}

int OutputDefinition::getType() const
{
    return MemberType::Output;
}

} // namespace Kst
