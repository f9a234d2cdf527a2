#pragma once

#include "definitions/DAElementDefinition.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

namespace Kst {

// A layout element naming the device-abstraction parameter a layout chain
// ends at. An empty port name means the DA's default port; the offset is
// carried but not used. The index scripts, when given, replace the inherited
// parameter index.
class ToDADefinition : public DAElementDefinition
{
public:
    ToDADefinition();
    ToDADefinition(const OxaString& daName, const OxaString& inPort, ULong inPortOffset, const OxaString& xScript,
                   const OxaString& yScript);
    ~ToDADefinition() override;

    void instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate) override;
    int getType() const override;
    OxaString describe(const OxaString& text, const DAParameterIndex& index) const override;
    void write(OxaStream& stream) const override;
    void read(OxaStream& stream) override;

    const OxaString& getInPort() const { return m_inPort; }
    ULong getInPortOffset() const { return m_inPortOffset; }

private:
    OxaString m_inPort;
    ULong m_inPortOffset = 0;
};

} // namespace Kst
