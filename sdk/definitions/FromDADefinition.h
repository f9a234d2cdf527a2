#pragma once

#include "definitions/DAElementDefinition.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

namespace Kst {

// A layout element naming the device-abstraction parameter a layout chain
// starts from. An empty port name means the DA's default port; the offset is
// carried but not used. The index scripts, when given, replace the inherited
// parameter index.
class FromDADefinition : public DAElementDefinition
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
    void read(OxaStream& stream) override;

    const OxaString& getOutPort() const { return m_outPort; }
    ULong getOutPortOffset() const { return m_outPortOffset; }

private:
    OxaString m_outPort;
    ULong m_outPortOffset = 0;
};

} // namespace Kst
