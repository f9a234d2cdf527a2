#pragma once

#include "definitions/NamedPortMember.h"
#include "definitions/StructureMember.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

namespace Kst {

// A layout element naming the object output a layout chain ends at.
class ToOutputDefinition : public NamedPortMember<StructureMember>
{
public:
    ToOutputDefinition();
    ToOutputDefinition(const OxaString& name, ULong portType);
    ~ToOutputDefinition() override;

    void instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate) override;
    int getType() const override;
    OxaString describe(const OxaString& text, const DAParameterIndex& index) const override;
};

} // namespace Kst
