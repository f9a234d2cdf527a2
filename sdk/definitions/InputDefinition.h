#pragma once

#include "definitions/DefinitionBase.h"
#include "definitions/NamedPortMember.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

namespace Kst {

// One input port of every object of the class; properties inside the
// element go to the port.
class InputDefinition : public NamedPortMember<DefinitionBase>
{
public:
    InputDefinition();
    InputDefinition(const OxaString& name, ULong portType);
    ~InputDefinition() override;

    void instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate) override;
    int getType() const override;
};

} // namespace Kst
