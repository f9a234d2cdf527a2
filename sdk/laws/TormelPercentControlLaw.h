#pragma once

#include "laws/TormelControlLaw.h"

namespace Kst {

// Percentage in hundredths of a percent.
class TormelPercentControlLaw : public TormelControlLaw
{
public:
    TormelPercentControlLaw();
    ~TormelPercentControlLaw() override;
};

} // namespace Kst
