#pragma once

#include "definitions/StructureMember.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

namespace Kst {

// A layout element naming the device-abstraction parameter a layout chain
// starts from. An empty port name means the DA's default port; the offset is
// carried but not used. The index scripts, when given, replace the inherited
// parameter index.
class FromDADefinition : public StructureMember
{
public:
    FromDADefinition();
    FromDADefinition(const OxaString& daName, const OxaString& outPort, ULong outPortOffset, const OxaString& xScript,
                     const OxaString& yScript);
    ~FromDADefinition() override;

    void instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate) override;
    int getType() const override;
    OxaString describe(const OxaString& text, const DAParameterIndex& index) const override;
    void write(OxaStream& stream) const override;
    // Streams before format version 11 carry no index scripts.
    void read(OxaStream& stream) override;

    const OxaString& getDAName() const { return m_daName; }
    const OxaString& getOutPort() const { return m_outPort; }
    ULong getOutPortOffset() const { return m_outPortOffset; }
    const OxaString& getXScript() const { return m_xScript; }
    const OxaString& getYScript() const { return m_yScript; }

private:
    OxaString m_daName;
    OxaString m_outPort;
    ULong m_outPortOffset = 0;
    OxaString m_xScript;
    OxaString m_yScript;
};

} // namespace Kst
