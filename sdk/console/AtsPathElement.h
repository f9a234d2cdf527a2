#pragma once

#include "addresses/LocalObjectAddress.h"
#include "console/SectionPathElement.h"

namespace Kst {

// The "AT" section of an object: its attributes by name.
class AtsPathElement : public SectionPathElement<LocalObjectAddress>
{
public:
    AtsPathElement();
    void pushCopy(ConsolePathStack& target) const override;
    void child(const ConsoleToken& token, ConsolePathStack& stack) override;
    // Every attribute with its value text, when the console's user may see the object.
    void list(std::vector<OxaString>& names, std::vector<OxaString>& values) override;
};

} // namespace Kst
