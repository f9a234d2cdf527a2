#pragma once

#include "laws/TormelControlLaw.h"

namespace Kst {

// Input gain of an option card in 6 dB steps.
class TormelInputGainControlLaw : public TormelControlLaw
{
public:
    TormelInputGainControlLaw();
    ~TormelInputGainControlLaw() override;
};

} // namespace Kst
