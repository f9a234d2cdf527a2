#pragma once

#include "console/ConsolePathElement.h"
#include "values/LocalSVAddress.h"

namespace Kst {

// "AT" under a state variable: the SV's own attributes by name.
class SvAttribsPathElement : public ConsolePathElement
{
public:
    void assign(const LocalSVAddress& address, ConsolePathElement* parent, Console* console, ULong deviceNumber);
    void pushCopy(ConsolePathStack& target) const override;

    const LocalSVAddress& getAddress() const { return m_address; }

private:
    LocalSVAddress m_address;
};

} // namespace Kst
