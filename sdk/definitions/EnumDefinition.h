#pragma once

#include "definitions/StructureMember.h"

namespace Kst {

// One enum text of the SV or attribute being created; with the script flag
// the text is an expression whose text result is the enum text.
class EnumDefinition : public StructureMember
{
public:
    EnumDefinition();
    EnumDefinition(const OxaString& text, bool script);
    ~EnumDefinition() override;

    const OxaString& getText() const { return m_text; }
    bool isScript() const { return m_script; }

    void instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate) override;
    int getType() const override;
    void write(OxaStream& stream) const override;
    void read(OxaStream& stream) override;

private:
    OxaString m_text;
    bool m_script = false;
};

} // namespace Kst
