#pragma once

#include "console/SvFormPathElement.h"

namespace Kst {

// One value form of a state variable ("$", "f", "%", "r", "*", "Min",
// "Max", "Enabled", "step", "Type", "Sensor"), or of every SV of an object
// under "SV\*" (SV id 0).
class SvValuePathElement : public SvFormPathElement
{
public:
    void assign(const LocalSVAddress& sv, SvValueForm form, ConsolePathElement* parent, Console* console,
                ULong deviceNumber);
    void pushCopy(ConsolePathStack& target) const override;
};

} // namespace Kst
