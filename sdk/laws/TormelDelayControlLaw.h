#pragma once

#include "laws/TormelControlLaw.h"

namespace Kst {

// Delay in 96000ths of a second.
class TormelDelayControlLaw : public TormelControlLaw
{
public:
    TormelDelayControlLaw();
    ~TormelDelayControlLaw() override;

    // Always whole samples, however wide the range.
    void bump(int steps, const int& min, const int& max, bool useMinOut, bool useMaxOut, int& value) const override;
};

} // namespace Kst
