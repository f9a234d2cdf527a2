#pragma once

#include "definitions/StructureMember.h"
#include "values/OxaString.h"

namespace Kst {

// Sets one attribute of the state variable being created (Min, Max, Default
// and so on) from a Lua expression evaluated in the member's context.
class AttributeValueDefinition : public StructureMember
{
public:
    // What the expression gave.
    enum class Result
    {
        Failed,
        Number,
        Text
    };

    AttributeValueDefinition();
    AttributeValueDefinition(const OxaString& name, const OxaString& script);
    ~AttributeValueDefinition() override;

    // Sets the named attribute of the state variable being created; a
    // failing expression leaves it as it was.
    void instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate) override;
    int getType() const override;
    void write(OxaStream& stream) const override;
    void read(OxaStream& stream) override;

    const OxaString& getName() const { return m_name; }
    const OxaString& getScript() const { return m_script; }

    // Runs the expression; a boolean counts as the number 1 or 0. A failing
    // expression or one of another kind answers Failed, so the attribute is
    // left as it was instead of being set from an empty text.
    Result evaluate(double& number, OxaString& text);

private:
    OxaString m_name;
    OxaString m_script;
};

} // namespace Kst
