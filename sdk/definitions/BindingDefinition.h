#pragma once

#include "abstractions/DAParameterIndex.h"
#include "definitions/StructureMember.h"
#include "values/OxaString.h"

namespace Kst {

// Ties a state variable of the object to one element of a parameter of one of
// its device abstractions; names are resolved per expansion.
class BindingDefinition : public StructureMember
{
public:
    BindingDefinition();
    BindingDefinition(const OxaString& svName, const OxaString& daName, const OxaString& parameterName, bool rawCopy,
                      bool onChange, const DAParameterIndex& index, const OxaString& script);
    ~BindingDefinition() override;

    // Resolves the SV and DA names against the enclosing groups and has the
    // object bind them; an unresolved name or a DA of another type fails.
    void instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate) override;
    int getType() const override;
    void write(OxaStream& stream) const override;
    void read(OxaStream& stream) override;

    const OxaString& getSvName() const { return m_svName; }
    const OxaString& getDAName() const { return m_daName; }
    const OxaString& getParameterName() const { return m_parameterName; }
    bool isRawCopy() const { return m_rawCopy; }
    bool isOnChange() const { return m_onChange; }
    const DAParameterIndex& getIndex() const { return m_index; }
    const OxaString& getScript() const { return m_script; }

private:
    OxaString m_svName;
    OxaString m_daName;
    OxaString m_parameterName;
    bool m_rawCopy = false;
    bool m_onChange = false;
    DAParameterIndex m_index;
    OxaString m_script;
};

} // namespace Kst
