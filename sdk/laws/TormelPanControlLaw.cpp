/*
 * Shows a pan position as a side with a percentage and reads such text back. Native 2500 has
 * position 0.25, so (0.5 - 0.25) * 200 shows 50 with an L, and reading 50L gives (0.5 - 50 / 200)
 * * 10000 = 2500. parseString adds a verdict on the text to the value that fromString makes of it.
 */
#include "laws/TormelPanControlLaw.h"

#include "laws/LawTextReader.h"
#include "laws/UnitFamilies.h"
#include "values/TypeFunctions.h"

#include <algorithm>

namespace Kst {

TormelPanControlLaw::TormelPanControlLaw()
    : TormelScalarControlLaw(noneUnits(), 0, 10000, OutValue<int>(), OutValue<int>())
{
    getFormat().setPrecision(2);
}

TormelPanControlLaw::~TormelPanControlLaw() = default;

OxaString TormelPanControlLaw::toString(const int& value, const int& min, const int& max, bool useMinOut,
                                        bool useMaxOut, const ControlLawStringFormat& format) const
{
    const ControlLawStringFormat& numberFormat = format.useLawFormat() ? getFormat() : format;
    const double p = toPosition(value, min, max);
    // The end words appear only when the caller enables that out value; otherwise the ends are
    // shown as percentages.
    if (value == min && useMinOut)
        return OxaString("Left");
    if (value == max && useMaxOut)
        return OxaString("Right");
    // The side comes from the native value, the percentage from the position.
    OxaString text;
    if (value <= 4999) {
        appendFormatted((0.5 - p) * 200.0, text, numberFormat);
        text += "L";
    } else if (value >= 5001) {
        appendFormatted((p - 0.5) * 200.0, text, numberFormat);
        text += "R";
    } else {
        text = "Centre";
    }
    return text;
}

int TormelPanControlLaw::fromString(const OxaString& text) const
{
    const auto has = [&text](const char* letters) { return text.find_first_of(letters) != std::string::npos; };
    double number = 0.0;
    Kst::fromString(number, text);
    int result = 0;
    // Whole words go first: "Left" also contains an L, and the next branch would treat it as a
    // percentage. A number without letters is a fraction of the full travel, so 0.25 gives 2500.
    if (text == "L" || text == "l" || text == "Left")
        result = 0;
    else if (has("Ll"))
        result = truncToInt((0.5 - number / 200.0) * 10000.0);
    else if (text == "R" || text == "r" || text == "Right")
        result = 9999;
    else if (has("Rr"))
        result = truncToInt((number / 200.0 + 0.5) * 10000.0);
    else if (has("Cc"))
        result = 5000;
    else
        result = truncToInt(number * 10000.0);
    // Text reaches 9999 at most, so 100R, computed as 10000, comes out one unit lower.
    return std::clamp(result, 0, 9999);
}

bool TormelPanControlLaw::parseString(const OxaString& text, int& value) const
{
    // The value is written even when the result is false, so callers must check the result before
    // using it.
    value = fromString(text);
    if (text == "L" || text == "l" || text == "Left" || text == "R" || text == "r" || text == "Right")
        return true;
    if (LawTextReader(text).hasNumber())
        return true;
    // A centre word without a number; other letters without a number are no position.
    const bool centre = text.find_first_of("Cc") != std::string::npos;
    // "Centre" contains an r and so counts as a side, which is why the return below also tests for
    // the whole word.
    const bool side = text.find_first_of("LlRr") != std::string::npos;
    return (centre && !side) || text == "Centre";
}

} // namespace Kst
