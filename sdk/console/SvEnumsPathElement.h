#pragma once

#include "addresses/LocalSVAddress.h"
#include "console/SectionPathElement.h"

namespace Kst {

// "EN" under a state variable: its enum texts, listed with their indexes.
class SvEnumsPathElement : public SectionPathElement<LocalSVAddress>
{
public:
    SvEnumsPathElement();
    void pushCopy(ConsolePathStack& target) const override;
    // Entries are listed, not entered: every segment is "Enum not found".
    void child(const ConsoleToken& token, ConsolePathStack& stack) override;
    // Each enum text with its index.
    void list(std::vector<OxaString>& names, std::vector<OxaString>& values) override;
};

} // namespace Kst
