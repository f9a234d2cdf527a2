#pragma once

#include "console/SectionPathElement.h"
#include "values/LocalObjectAddress.h"

namespace Kst {

// The "AT" section of an object: its attributes by name.
class AtsPathElement : public SectionPathElement<LocalObjectAddress>
{
public:
    AtsPathElement();
    void pushCopy(ConsolePathStack& target) const override;
};

} // namespace Kst
