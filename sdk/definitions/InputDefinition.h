#pragma once

#include "definitions/DefinitionBase.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

namespace Kst {

// One input port of every object of the class; properties inside the
// element go to the port.
class InputDefinition : public DefinitionBase
{
public:
    InputDefinition();
    InputDefinition(const OxaString& name, ULong portType);
    ~InputDefinition() override;

    void instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate) override;
    int getType() const override;
    void write(OxaStream& stream) const override;
    void read(OxaStream& stream) override;

    const OxaString& getName() const { return m_name; }
    ULong getPortType() const { return m_portType; }

private:
    OxaString m_name;
    ULong m_portType = 0;
};

} // namespace Kst
