/*
 * Writes and reads a zero-based number as a range that starts at 1, with one value set apart for
 * the full list. The value 4 is written as "1 to 5", and reading that text gives 4 again.
 */
#include "laws/zelRecallListControlLaw.h"

#include "laws/LawTextReader.h"
#include "laws/UnitFamilies.h"
#include "values/TypeFunctions.h"

#include <cmath>
#include <string>

namespace Kst {

namespace {

const char* const AllPresets = "All Presets";
const float AllPresetsValue = 25.0f;

} // namespace

zelRecallListControlLaw::zelRecallListControlLaw()
    : zelMcControlLaw<float>(noneUnits(), 0.0f, 100.0f, OutValue<float>(), OutValue<float>())
{
}

zelRecallListControlLaw::~zelRecallListControlLaw() = default;

OxaString zelRecallListControlLaw::toString(const float& value, const float&, const float&, bool, bool,
                                            const ControlLawStringFormat&) const
{
    // Tested first, or 25 would be written as "1 to 26".
    if (value == AllPresetsValue)
        return OxaString(AllPresets);
    // Saturating whole part, so a NaN or huge value never reaches the cast.
    const double whole = std::isnan(value) ? 0.0 : std::trunc(static_cast<double>(value));
    const long long last = static_cast<long long>(std::fmax(std::fmin(whole, 1e15), -1e15)) + 1;
    return OxaString("1 to " + std::to_string(last));
}

float zelRecallListControlLaw::fromString(const OxaString& text) const
{
    if (text == AllPresets)
        return AllPresetsValue;
    double last = 0.0;
    // Skips the five characters of "1 to ". Shorter text leaves last at 0, and the result is then
    // -1.
    if (text.size() > 5)
        Kst::fromString(last, text.substr(5));
    float result = 0.0f;
    fromDouble(last - 1.0, result);
    return result;
}

bool zelRecallListControlLaw::parseString(const OxaString& text, float& value) const
{
    value = fromString(text);
    // The value has been written by now, even if the answer is false.
    return text == AllPresets || (text.size() > 5 && LawTextReader(text.substr(5)).hasNumber());
}

} // namespace Kst
