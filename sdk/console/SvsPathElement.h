#pragma once

#include "addresses/LocalObjectAddress.h"
#include "console/SectionPathElement.h"

namespace Kst {

// The "SV" section of an object: its state variables by name, and "*" for
// all of them at once.
class SvsPathElement : public SectionPathElement<LocalObjectAddress>
{
public:
    SvsPathElement();
    void pushCopy(ConsolePathStack& target) const override;
    void child(const ConsoleToken& token, ConsolePathStack& stack) override;
    // Every SV the console's user may read, with its display text, then "*".
    void list(std::vector<OxaString>& names, std::vector<OxaString>& values) override;
};

} // namespace Kst
