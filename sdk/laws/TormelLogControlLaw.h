#pragma once

#include "laws/TormelControlLaw.h"

namespace Kst {

// Native value = a million times the decimal logarithm of the display value.
class TormelLogControlLaw : public TormelControlLaw
{
public:
    TormelLogControlLaw(const UnitsFormatter& units, int min, int max, const OutValue<int>& minOut,
                        const OutValue<int>& maxOut);
    ~TormelLogControlLaw() override;

    double toDisplay(const int& value) const override;
    // A display value that has no logarithm gives the lowest int, below every range.
    int fromDisplay(double display) const override;
};

} // namespace Kst
