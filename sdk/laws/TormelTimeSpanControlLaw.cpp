/*
 * Shows a count of seconds as minutes and seconds, with hours in front once there are any, and
 * reads one, two or three colon-separated numbers back into a count. The reader walks a single
 * position through the text, and readInteger moves it on past each number. Sums are made in
 * unsigned arithmetic, where overflow wraps in a defined way.
 */
#include "laws/TormelTimeSpanControlLaw.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

namespace Kst {

namespace {

// A signed decimal integer at pos, saturated to 32 bits; false when no digit follows.
bool readInteger(const std::string& text, std::size_t& pos, std::int64_t& number)
{
    std::size_t p = pos;
    while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p])))
        ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    if (p >= text.size() || !std::isdigit(static_cast<unsigned char>(text[p])))
        return false;
    std::int64_t magnitude = 0;
    for (; p < text.size() && std::isdigit(static_cast<unsigned char>(text[p])); ++p) {
        // Growth stops once the limit is passed, so the 64-bit product cannot overflow, yet the
        // remaining digits are still consumed.
        if (magnitude <= 2147483648LL)
            magnitude = magnitude * 10 + (text[p] - '0');
    }
    if (negative)
        number = magnitude > 2147483648LL ? -2147483648LL : -magnitude;
    else
        number = magnitude > 2147483647LL ? 2147483647LL : magnitude;
    // The position moves only on success; a failed read leaves both outputs as they were.
    pos = p;
    return true;
}

} // namespace

TormelTimeSpanControlLaw::TormelTimeSpanControlLaw() = default;

TormelTimeSpanControlLaw::~TormelTimeSpanControlLaw() = default;

OxaString TormelTimeSpanControlLaw::toString(const int& value, const int&, const int&, bool, bool,
                                             const ControlLawStringFormat&) const
{
    // Read as unsigned, so the top half of the word is a long span, not a negative one.
    const std::uint32_t total = bits(value);
    const std::uint32_t hours = total >= 3600 ? total / 3600 : 0;
    const std::uint32_t rest = total - hours * 3600;
    const std::uint32_t minutes = rest >= 60 ? rest / 60 : 0;
    const std::uint32_t seconds = rest - minutes * 60;
    char buffer[48];
    // Two digits are a minimum: the largest word, 4294967295, shows as 1193046:28:15.
    if (hours > 0)
        std::snprintf(buffer, sizeof buffer, "%02u:%02u:%02u", static_cast<unsigned>(hours),
                      static_cast<unsigned>(minutes), static_cast<unsigned>(seconds));
    else
        std::snprintf(buffer, sizeof buffer, "%02u:%02u", static_cast<unsigned>(minutes),
                      static_cast<unsigned>(seconds));
    return OxaString(buffer);
}

int TormelTimeSpanControlLaw::fromString(const OxaString& text) const
{
    std::size_t pos = 0;
    std::int64_t a = 0;
    std::int64_t b = 0;
    std::int64_t c = 0;
    if (!readInteger(text, pos, a))
        return 0;
    // A lone number counts as seconds, so 90 is shown as 01:30.
    std::uint32_t total = static_cast<std::uint32_t>(a);
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        // A missing number leaves b at 0, so "5:" is five minutes, or 300. Fields are not held
        // below 60: "1:90" gives 150.
        const bool haveB = readInteger(text, pos, b);
        if (haveB && pos < text.size() && text[pos] == ':') {
            ++pos;
            readInteger(text, pos, c);
            // With a second colon the first number becomes hours: 1:02:03 is 3600 + 120 + 3 =
            // 3723.
            total = static_cast<std::uint32_t>(a) * 3600u + static_cast<std::uint32_t>(b) * 60u
                    + static_cast<std::uint32_t>(c);
        } else {
            total = static_cast<std::uint32_t>(a) * 60u + static_cast<std::uint32_t>(b);
        }
    }
    return fromBits(total);
}

} // namespace Kst
