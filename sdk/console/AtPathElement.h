#pragma once

#include "console/ConsolePathElement.h"
#include "values/LocalAttributeAddress.h"

namespace Kst {

// One attribute of an object; its name is the one the object model reports.
class AtPathElement : public ConsolePathElement
{
public:
    void assign(const LocalAttributeAddress& address, ConsolePathElement* parent, Console* console, ULong deviceNumber);
    void pushCopy(ConsolePathStack& target) const override;

    const LocalAttributeAddress& getAddress() const { return m_address; }

private:
    LocalAttributeAddress m_address;
};

} // namespace Kst
