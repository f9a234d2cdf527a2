#pragma once

#include "laws/TormelControlLaw.h"

namespace Kst {

// Temperature in hundredths of a degree.
class TormelTempControlLaw : public TormelControlLaw
{
public:
    TormelTempControlLaw();
    ~TormelTempControlLaw() override;
};

} // namespace Kst
