#pragma once

#include "console/SectionPathElement.h"
#include "values/LocalSVAddress.h"

namespace Kst {

// "EN" under a state variable: its enum texts, listed with their indexes.
class SvEnumsPathElement : public SectionPathElement<LocalSVAddress>
{
public:
    SvEnumsPathElement();
    void pushCopy(ConsolePathStack& target) const override;
};

} // namespace Kst
