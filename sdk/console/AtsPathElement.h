#pragma once

#include "console/ConsolePathElement.h"
#include "values/LocalObjectAddress.h"

namespace Kst {

// The "AT" section of an object: its attributes by name.
class AtsPathElement : public ConsolePathElement
{
public:
    void assign(const LocalObjectAddress& address, ConsolePathElement* parent, Console* console, ULong deviceNumber);
    void pushCopy(ConsolePathStack& target) const override;

    const LocalObjectAddress& getAddress() const { return m_address; }

private:
    LocalObjectAddress m_address;
};

} // namespace Kst
