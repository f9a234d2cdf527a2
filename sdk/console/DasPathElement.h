#pragma once

#include "addresses/LocalObjectAddress.h"
#include "console/SectionPathElement.h"

namespace Kst {

// The "DA" section of an object: its device abstractions by name.
class DasPathElement : public SectionPathElement<LocalObjectAddress>
{
public:
    DasPathElement();
    void pushCopy(ConsolePathStack& target) const override;
    // "SV not found" for a name that no device abstraction has.
    void child(const ConsoleToken& token, ConsolePathStack& stack) override;
    // Every device abstraction by name.
    void list(std::vector<OxaString>& names, std::vector<OxaString>& values) override;
};

} // namespace Kst
