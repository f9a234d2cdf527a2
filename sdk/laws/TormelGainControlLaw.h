#pragma once

#include "laws/TormelControlLaw.h"

namespace Kst {

// Gain in ten-thousandths of a dB down to -10 dB; below that the native value
// follows the logarithm of the attenuation, so the curve reaches far down.
class TormelGainControlLaw : public TormelControlLaw
{
public:
    TormelGainControlLaw(const OutValue<int>& minOut, const OutValue<int>& maxOut);
    ~TormelGainControlLaw() override;

    double toDisplay(const int& value) const override;
    double toPosition(const int& value, const int& min, const int& max) const override;
    int fromDisplay(double display) const override;
    int fromPosition(double position, const int& min, const int& max, const int& current) const override;
};

} // namespace Kst
