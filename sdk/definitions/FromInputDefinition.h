#pragma once

#include "definitions/NamedPortMember.h"
#include "definitions/StructureMember.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

namespace Kst {

// A layout element naming the object input a layout chain starts from.
class FromInputDefinition : public NamedPortMember<StructureMember>
{
public:
    FromInputDefinition();
    FromInputDefinition(const OxaString& name, ULong portType);
    ~FromInputDefinition() override;

    void instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate) override;
    int getType() const override;
    OxaString describe(const OxaString& text, const DAParameterIndex& index) const override;
};

} // namespace Kst
