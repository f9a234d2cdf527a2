#pragma once

#include "definitions/StructureMember.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

namespace Kst {

// A signal path through the object: its children are the layout elements in
// chain order. A single path wires neighbours; an automatic layout pairs the
// chain starts with the chain ends.
class LayoutDefinition : public StructureMember
{
public:
    static constexpr ULong SinglePath = 0;
    static constexpr ULong Auto = 1;

    LayoutDefinition();
    explicit LayoutDefinition(ULong layoutType);
    ~LayoutDefinition() override;

    void instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate) override;
    int getType() const override;
    void write(OxaStream& stream) const override;
    void read(OxaStream& stream) override;

    ULong getLayoutType() const { return m_layoutType; }
    // "Single Path", "Auto" or "Unknown".
    static OxaString getTypeName(ULong layoutType);

private:
    ULong m_layoutType = SinglePath;
};

} // namespace Kst
