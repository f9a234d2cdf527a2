/*
 * Creates an input on the object structure and expands the children between an opening and a
 * closing call. Both calls get the same resolved name.
 */
#include "definitions/InputDefinition.h"

#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"

namespace Kst {

InputDefinition::InputDefinition() = default;

InputDefinition::InputDefinition(const OxaString& name, ULong portType)
    : NamedPortMember(name, portType)
{
}

InputDefinition::~InputDefinition() = default;

void InputDefinition::instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate)
{
    if (!isConditionTrue(evaluate))
        return;
    OxaString name;
    info.resolveReference(name, getName());
    structure.createInput(true, name, *this);
    // Children get a copy of the naming levels, so their changes stay inside this input.
    MemberInfo childInfo(info);
    instantiateChildren(structure, ids, childInfo);
    structure.createInput(false, name, *this);
}

int InputDefinition::getType() const
{
    return MemberType::Input;
}

} // namespace Kst
