#pragma once

#include "definitions/DAElementDefinition.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

namespace Kst {

// A layout element naming a device abstraction a layout chain passes through, in at one parameter and out at another.
// An empty port name means the DA's default port; the offsets are carried but not used. The index scripts, when given,
// replace the inherited parameter index.
class LayoutDADefinition : public DAElementDefinition
{
public:
    LayoutDADefinition();
    LayoutDADefinition(const OxaString& daName, const OxaString& inPort, const OxaString& outPort, ULong inPortOffset,
                       ULong outPortOffset, const OxaString& xScript, const OxaString& yScript);
    ~LayoutDADefinition() override;

    void instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate) override;
    int getType() const override;
    OxaString describe(const OxaString& text, const DAParameterIndex& index) const override;
    void write(OxaStream& stream) const override;
    void read(OxaStream& stream) override;

    const OxaString& getInPort() const { return m_inPort; }
    const OxaString& getOutPort() const { return m_outPort; }
    ULong getInPortOffset() const { return m_inPortOffset; }
    ULong getOutPortOffset() const { return m_outPortOffset; }

private:
    OxaString m_inPort;
    OxaString m_outPort;
    ULong m_inPortOffset = 0;
    ULong m_outPortOffset = 0;
};

} // namespace Kst
