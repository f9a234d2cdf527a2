#pragma once

#include "console/SectionPathElement.h"
#include "values/LocalSVAddress.h"

namespace Kst {

// "AT" under a state variable: the SV's own attributes by name.
class SvAttribsPathElement : public SectionPathElement<LocalSVAddress>
{
public:
    SvAttribsPathElement();
    void pushCopy(ConsolePathStack& target) const override;
};

} // namespace Kst
