#pragma once

#include "console/ConsolePathElement.h"
#include "values/LocalSVAddress.h"

namespace Kst {

// One of a state variable's own attributes ("Min", "Max", "Instance_Name",
// "Flags", "Default", "Instance_Flags"), named by that word.
class SvAttribValuePathElement : public ConsolePathElement
{
public:
    void assign(const LocalSVAddress& sv, const OxaString& attributeName, ConsolePathElement* parent, Console* console,
                ULong deviceNumber);
    void pushCopy(ConsolePathStack& target) const override;

    const LocalSVAddress& getSvAddress() const { return m_sv; }

private:
    LocalSVAddress m_sv;
};

} // namespace Kst
