#pragma once

#include "console/SectionPathElement.h"
#include "values/LocalObjectAddress.h"

namespace Kst {

// "*" under an object's "SV" section: every SV of the object at once, for
// subscriptions; below it the value forms "$", "f", "%", "r" and "*".
class AllSvsPathElement : public SectionPathElement<LocalObjectAddress>
{
public:
    AllSvsPathElement();
    void pushCopy(ConsolePathStack& target) const override;
    void child(const ConsoleToken& token, ConsolePathStack& stack) override;
    void list(std::vector<OxaString>& names, std::vector<OxaString>& values) override;
};

} // namespace Kst
