#pragma once

#include "console/ConsolePathElement.h"
#include "values/LocalDAAddress.h"

namespace Kst {

// One device abstraction of an object, named as typed.
class DaPathElement : public ConsolePathElement
{
public:
    void assign(const LocalDAAddress& address, const OxaString& name, ConsolePathElement* parent, Console* console,
                ULong deviceNumber);
    void pushCopy(ConsolePathStack& target) const override;

    const LocalDAAddress& getAddress() const { return m_address; }

private:
    LocalDAAddress m_address;
};

} // namespace Kst
