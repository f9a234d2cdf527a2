/*
 * Declares a conditional member that adds no ids, indices or naming level of its own. Its children
 * therefore expand as if they stood directly in the parent, and lookups pass straight through to
 * them.
 */
#pragma once

#include "definitions/StructureMember.h"

namespace Kst {

// Includes its children when its condition holds.
class IfDefinition : public StructureMember
{
public:
    IfDefinition();
    explicit IfDefinition(const OxaString& condition);
    ~IfDefinition() override;

    bool getMemberInfo(UWord svId, MemberInfo& info) override;
    bool getIdFromName(const OxaString& name, int& id) override;
    void instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate) override;
    int getType() const override;
    void write(OxaStream& stream) const override;
    void read(OxaStream& stream) override;
};

} // namespace Kst
