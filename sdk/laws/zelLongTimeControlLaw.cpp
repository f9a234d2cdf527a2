/*
 * Handles times in seconds on a grid that coarsens with size: 1 s below a minute, 5 s below five
 * minutes, 60 s from there on. validate and bump both round to this grid, and their thresholds
 * must stay in step. Text is written and read as minutes and seconds, without using the caller's
 * format.
 */
#include "laws/zelLongTimeControlLaw.h"

#include "laws/LawTextReader.h"
#include "laws/UnitFamilies.h"
#include "values/TypeFunctions.h"

#include <cmath>
#include <string>

namespace Kst {

zelLongTimeControlLaw::zelLongTimeControlLaw()
    : LogControlLaw<float>(timeUnits(), 0.0f, 3.4e38f, OutValue<float>(), OutValue<float>())
{
    getFormat().setPrecision(1);
}

zelLongTimeControlLaw::~zelLongTimeControlLaw() = default;

bool zelLongTimeControlLaw::validate(const float& min, const float& max, bool useMinOut, bool useMaxOut,
                                     float& value) const
{
    // The base validation runs first, so the grid step is chosen from the value it leaves behind.
    const bool chained = LogControlLaw<float>::validate(min, max, useMinOut, useMaxOut, value);
    const float v = value;
    const double step = v < 60.0f ? 1.0 : (v < 300.0f ? 5.0 : 60.0);
    value = fromDisplay(roundToNearest(toDisplay(value) / step) * step);
    // Reports a change made by either stage; the negated equality also counts NaN as changed.
    return chained || !(value == v);
}

// Moves one grid place in the direction of the sign of steps; its size is not used. Exactly 60 and
// 300 border two grids, so direction picks the step: 60 goes up to 65 but down to 59.
void zelLongTimeControlLaw::bump(int steps, const float&, const float&, bool, bool, float& value) const
{
    if (steps == 0)
        return;
    const bool up = steps > 0;
    const float v = value;
    float step = 60.0f;
    if (v < 60.0f)
        step = 1.0f;
    else if (v == 60.0f)
        step = up ? 5.0f : 1.0f;
    else if (v < 300.0f)
        step = 5.0f;
    else if (v == 300.0f)
        step = up ? 60.0f : 5.0f;
    // The move can start off the grid, so the result is rounded again: 62 down gives 57, which
    // becomes 55.
    float next = v + (up ? step : -step);
    // Rounding in single precision, as the stored value is.
    fromDouble(roundToNearest(next / step) * step, next);
    value = next;
}

OxaString zelLongTimeControlLaw::toString(const float& value, const float&, const float&, bool, bool,
                                          const ControlLawStringFormat&) const
{
    // Whole seconds, saturated so that no NaN or huge value reaches a cast.
    const double whole = std::isnan(value) ? 0.0 : std::trunc(static_cast<double>(value));
    // The bound 9.0e18 stays below the long long maximum of about 9.22e18.
    const long long total = static_cast<long long>(std::fmax(std::fmin(whole, 9.0e18), -9.0e18));
    const long long minutes = total / 60;
    const long long seconds = total % 60;
    std::string text;
    if (minutes > 0)
        text += std::to_string(minutes) + "m ";
    // Zero seconds are left out after minutes, but a total of 0 still prints 0s.
    if (seconds != 0 || minutes == 0)
        text += std::to_string(seconds) + "s";
    return OxaString(text);
}

float zelLongTimeControlLaw::fromString(const OxaString& text) const
{
    const LawTextReader reader(text);
    const double a = reader.number();
    double seconds = 0.0;
    // For 1m 30s, a is 1 and the rest reads as 30, giving 90. A unit word other than s or m leaves
    // 0.
    if (reader.word() == "s") {
        seconds = a;
    } else if (reader.word() == "m") {
        // The seconds follow the minutes' unit word: 1m 30s.
        const std::size_t afterWord = text.find('m', text.find_first_of("0123456789")) + 1;
        seconds = a * 60.0 + LawTextReader(text.substr(afterWord)).number();
    }
    float result = 0.0f;
    fromDouble(seconds, result);
    return result;
}

bool zelLongTimeControlLaw::parseString(const OxaString& text, float& value) const
{
    // The value is overwritten, with 0 for an unknown unit word, even when the result is false.
    value = fromString(text);
    const LawTextReader reader(text);
    return reader.word() == "s" || reader.word() == "m";
}

} // namespace Kst
