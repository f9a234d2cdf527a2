#pragma once

#include "console/SectionPathElement.h"
#include "values/LocalObjectAddress.h"

namespace Kst {

// The "DA" section of an object: its device abstractions by name.
class DasPathElement : public SectionPathElement<LocalObjectAddress>
{
public:
    DasPathElement();
    void pushCopy(ConsolePathStack& target) const override;
};

} // namespace Kst
