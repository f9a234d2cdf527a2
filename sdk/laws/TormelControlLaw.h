#pragma once

#include "laws/ControlLaw.h"

#include <cstdint>

namespace Kst {

// Base of the family whose native values are signed 32-bit fixed-point or
// coded words. Slider positions are linear in the native value, and a step
// moves 2 % of the range (or one native unit on narrow ranges).
class TormelControlLaw : public ControlLaw<int>
{
public:
    TormelControlLaw(const UnitsFormatter& units, int min, int max, const OutValue<int>& minOut,
                     const OutValue<int>& maxOut);
    ~TormelControlLaw() override;

    void bump(int steps, const int& min, const int& max, bool useMinOut, bool useMaxOut, int& value) const override;
    double toPosition(const int& value, const int& min, const int& max) const override;
    int fromPosition(double position, const int& min, const int& max, const int& current) const override;

    // Truncation toward zero into 32 bits; out-of-range numbers saturate and
    // a NaN gives 0, so no undefined cast is ever reached.
    static int truncToInt(double x);
    // value + steps saturated at the ends of the native word, so a huge step
    // count never wraps round to the other end of the range.
    virtual int addSteps(int value, int steps) const;
};

} // namespace Kst
