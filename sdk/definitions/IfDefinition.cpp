/*
 * Expands its children only when the condition holds, passing on the ids unchanged. Lookups by id
 * or name do not test the condition; they ask the children in order and stop at the first that
 * answers.
 */
#include "definitions/IfDefinition.h"

#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"

namespace Kst {

IfDefinition::IfDefinition() = default;

IfDefinition::IfDefinition(const OxaString& condition)
{
    setCondition(condition);
}

IfDefinition::~IfDefinition() = default;

// Name lookups look through the condition: the SV exists only if it was created.
bool IfDefinition::getMemberInfo(UWord svId, MemberInfo& info)
{
    for (StructureMember* child : getChildren()) {
        if (child->getMemberInfo(svId, info))
            return true;
    }
    return false;
}

bool IfDefinition::getIdFromName(const OxaString& name, int& id)
{
    for (StructureMember* child : getChildren()) {
        if (child->getIdFromName(name, id))
            return true;
    }
    return false;
}

void IfDefinition::instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate)
{
    if (!isConditionTrue(evaluate))
        return;
    // The children work on a copy, so naming changes they make do not reach the members that
    // follow this one.
    MemberInfo childInfo(info);
    instantiateChildren(structure, ids, childInfo);
}

int IfDefinition::getType() const
{
    return MemberType::If;
}

void IfDefinition::write(OxaStream& stream) const
{
    // Nothing is stored beyond the base data, so read() must take nothing more either.
    writeBase(stream);
}

void IfDefinition::read(OxaStream& stream)
{
    readBase(stream);
}

} // namespace Kst
