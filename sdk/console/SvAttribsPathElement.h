#pragma once

#include "addresses/LocalSVAddress.h"
#include "console/SectionPathElement.h"

namespace Kst {

// "AT" under a state variable: the SV's own attributes "Min", "Max",
// "Instance_Name", "Flags", "Default" and "Instance_Flags".
class SvAttribsPathElement : public SectionPathElement<LocalSVAddress>
{
public:
    SvAttribsPathElement();
    void pushCopy(ConsolePathStack& target) const override;
    void child(const ConsoleToken& token, ConsolePathStack& stack) override;
    void list(std::vector<OxaString>& names, std::vector<OxaString>& values) override;
};

} // namespace Kst
