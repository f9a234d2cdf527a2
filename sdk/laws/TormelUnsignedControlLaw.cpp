/*
 * Treats the stored int as a 32-bit unsigned word. Comparing, printing, parsing and stepping go
 * through bits() and fromBits(), so values above 2147483647 keep their order although the int
 * holding them is negative. Moving between value and position is left to ControlLaw<int>, apart
 * from a NaN position. parseString builds on the virtual fromString and isReadable, so a derived
 * law can change either one.
 */
#include "laws/TormelUnsignedControlLaw.h"

#include "laws/UnitFamilies.h"
#include "values/TypeFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Kst {

TormelUnsignedControlLaw::TormelUnsignedControlLaw()
    : TormelControlLaw(noneUnits(), 0, -1, OutValue<int>(), OutValue<int>())
{
}

TormelUnsignedControlLaw::~TormelUnsignedControlLaw() = default;

bool TormelUnsignedControlLaw::limit(const int& min, const int& max, bool useMinOut, bool useMaxOut, int& value) const
{
    int result = value;
    // Reaching a limit counts as being at it, so a value equal to min is also replaced by the out
    // value when one is in use. Both tests read the original value; if min equals max, the max
    // branch decides.
    if (bits(value) <= bits(min))
        result = (useMinOut && getMinOutValue().isUsed()) ? minOutValue() : min;
    if (bits(value) >= bits(max))
        result = (useMaxOut && getMaxOutValue().isUsed()) ? maxOutValue() : max;
    const bool changed = result != value;
    value = result;
    return changed;
}

OxaString TormelUnsignedControlLaw::toString(const int& value, const int&, const int&, bool, bool,
                                             const ControlLawStringFormat&) const
{
    return OxaString(std::to_string(bits(value)));
}

double TormelUnsignedControlLaw::toDisplay(const int& value) const
{
    return static_cast<double>(bits(value));
}

double TormelUnsignedControlLaw::toPosition(const int& value, const int& min, const int& max) const
{
    return ControlLaw<int>::toPosition(value, min, max);
}

int TormelUnsignedControlLaw::fromString(const OxaString& text) const
{
    unsigned int word = 0;
    // The namespace must be named, because the member fromString hides the free function.
    Kst::fromString(word, text);
    return fromBits(word);
}

bool TormelUnsignedControlLaw::parseString(const OxaString& text, int& value) const
{
    // The value is written even when the result is false, so callers must check the result before
    // using it.
    value = fromString(text);
    return isReadable(text);
}

bool TormelUnsignedControlLaw::isReadable(const OxaString& text) const
{
    std::size_t pos = text.find_first_not_of(" \t\n\v\f\r");
    if (pos != std::string::npos && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    return pos < text.size() && text[pos] >= '0' && text[pos] <= '9';
}

int TormelUnsignedControlLaw::fromDisplay(double display) const
{
    // Truncate into 64 bits (saturating; NaN gives 0) and keep the low word.
    std::int64_t whole = 0;
    // The range is tested before the cast, since casting NaN or an out-of-range double to an
    // integer is undefined. In-range values wrap: -1.0 gives the word 4294967295 and 4294967296.0
    // gives 0.
    if (std::isnan(display))
        whole = 0;
    else if (display <= -9223372036854775808.0)
        whole = std::numeric_limits<std::int64_t>::min();
    else if (display >= 9223372036854775808.0)
        whole = std::numeric_limits<std::int64_t>::max();
    else
        whole = static_cast<std::int64_t>(display);
    return fromBits(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
}

int TormelUnsignedControlLaw::addSteps(int value, int steps) const
{
    // The 64-bit sum cannot overflow, so the clamp sees the true result: 3 with -5 steps stops at
    // 0.
    const std::int64_t sum = static_cast<std::int64_t>(bits(value)) + steps;
    return fromBits(static_cast<std::uint32_t>(std::clamp<std::int64_t>(sum, 0, 0xFFFFFFFFll)));
}

int TormelUnsignedControlLaw::fromPosition(double position, const int& min, const int& max, const int& current) const
{
    if (std::isnan(position))
        return current;
    return ControlLaw<int>::fromPosition(position, min, max, current);
}

} // namespace Kst
