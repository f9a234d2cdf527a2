#pragma once

#include "definitions/StructureMember.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

namespace Kst {

// What the layout elements naming a device abstraction share: the DA name and
// the index scripts that, when given, replace the inherited parameter index.
class DAElementDefinition : public StructureMember
{
public:
    const OxaString& getDAName() const { return m_daName; }
    const OxaString& getXScript() const { return m_xScript; }
    const OxaString& getYScript() const { return m_yScript; }

protected:
    DAElementDefinition();
    DAElementDefinition(const OxaString& daName, const OxaString& xScript, const OxaString& yScript);
    ~DAElementDefinition() override;

    // False when the element's condition leaves it out; otherwise the DA name
    // and parameter index the element stands for.
    bool expand(const MemberIds& ids, MemberInfo& info, bool evaluate, OxaString& name, DAParameterIndex& index);
    // The base fields and the DA name; the element's port fields follow.
    void writeHead(OxaStream& stream) const;
    void readHead(OxaStream& stream);
    // Streams before format version 11 carry no index scripts.
    void writeScripts(OxaStream& stream) const;
    void readScripts(OxaStream& stream);

private:
    OxaString m_daName;
    OxaString m_xScript;
    OxaString m_yScript;
};

} // namespace Kst
