/*
 * Turns the short format text of a console command into a ControlLawStringFormat. The text is read
 * once from left to right: precision, one notation character, then flags and prefix letters in
 * free order. Unknown characters are skipped instead of rejected, so parsing does not fail on odd
 * input.
 */
#include "console/ConsoleTextFormat.h"

#include "laws/UnitPrefix.h"

namespace Kst {

namespace {

const int DefaultPrecision = 6;

// Letters are case-sensitive: 'M' is Mega, 'm' is Milli. An unknown letter returns the mode
// already in force, so it changes nothing.
int prefixModeOf(char letter, int current)
{
    switch (letter) {
    case 'M':
        return Mega;
    case 'K':
        return Kilo;
    case 'N':
        return None;
    case 'm':
        return Milli;
    case 'u':
        return Micro;
    case 'A':
        return Automatic;
    default:
        return current;
    }
}

} // namespace

ControlLawStringFormat defaultConsoleTextFormat()
{
    return ControlLawStringFormat(DefaultPrecision, ControlLawStringFormat::StripZeros
                                                        | ControlLawStringFormat::UseLawFormat
                                                        | ControlLawStringFormat::ShowUnits);
}

ControlLawStringFormat consoleTextFormat(const std::string& text)
{
    if (text.empty())
        return defaultConsoleTextFormat();
    ControlLawStringFormat format(DefaultPrecision, 0);
    std::size_t pos = 0;
    if (text[pos] == '.') {
        ++pos;
        bool digits = false;
        int precision = 0;
        // Once the value exceeds MaxPrecision no more digits are added, which stops a long run
        // from overflowing the int; the rest are still consumed so they are not taken for the
        // notation character.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // Clients send the text; keep the precision within what printing allows.
            if (precision <= ControlLawStringFormat::MaxPrecision)
                precision = precision * 10 + (text[pos] - '0');
            digits = true;
            ++pos;
        }
        // A lone "." keeps the default precision instead of setting 0.
        if (digits)
            format.setPrecision(precision > ControlLawStringFormat::MaxPrecision ? ControlLawStringFormat::MaxPrecision
                                                                                 : precision);
    }
    // This place is positional: ".3eZ" gives precision 3, exponent notation and stripped zeros,
    // while in "ZU" the 'Z' is used up here and only 'U' sets a flag.
    if (pos < text.size())
        format.setScientific(text[pos++] == 'e');
    while (pos < text.size()) {
        const char c = text[pos++];
        if (c == 'Z') {
            format.setStripZeros(true);
        } else if (c == 'U') {
            format.setShowUnits(true);
        } else if (c == 'D') {
            format.setUseLawFormat(true);
        } else if (c == '[') {
            // The last known letter wins, so "[MK]" ends as Kilo. A missing "]" lets the list run
            // to the end of the text.
            while (pos < text.size() && text[pos] != ']')
                format.setPrefixMode(prefixModeOf(text[pos++], format.getPrefixMode()));
            if (pos < text.size())
                ++pos;
        }
    }
    return format;
}

} // namespace Kst
