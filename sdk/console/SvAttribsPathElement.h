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

    // The limits and the default of a write-only SV would give its value
    // away; its name and flags do not.
    static bool revealsValue(const OxaString& word);
};

} // namespace Kst
