/*
 * Writes and reads a 32-bit word as hexadecimal text. Both directions go through the unsigned bit
 * pattern, so a native -1 is shown as 0xffffffff and reads back as -1. The reader takes an
 * optional 0x prefix, then spaces, then digits up to the first other character.
 */
#include "laws/TormelHexControlLaw.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace Kst {

TormelHexControlLaw::TormelHexControlLaw(int digitCount)
    : TormelUnsignedControlLaw()
    , m_digitCount(digitCount)
{
}

TormelHexControlLaw::~TormelHexControlLaw() = default;

OxaString TormelHexControlLaw::toString(const int& value, const int&, const int&, bool, bool,
                                        const ControlLawStringFormat&) const
{
    static const char digits[] = "0123456789abcdef";
    std::uint32_t word = bits(value);
    std::string hex;
    // Digits come out lowest first and are put in front; the test at the end lets zero still
    // produce one digit.
    do {
        hex.insert(hex.begin(), digits[word & 0xFu]);
        word >>= 4;
    } while (word != 0);
    // A 32-bit word never needs more than eight digits of padding.
    const int width = std::min(std::max(m_digitCount, 0), 8);
    // Padding only widens: with a count of 8, 10 becomes 0x0000000a, while longer numbers are
    // never cut.
    if (static_cast<int>(hex.size()) < width)
        hex.insert(0, static_cast<std::size_t>(width) - hex.size(), '0');
    return OxaString("0x" + hex);
}

// Skips the prefix and spaces exactly as fromString does, so true means that fromString will find
// at least one digit. The two must change together; a lone "0x" is refused here, though fromString
// would give 0 for it.
bool TormelHexControlLaw::isReadable(const OxaString& text) const
{
    std::size_t pos = 0;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        pos = 2;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    return pos < text.size() && std::isxdigit(static_cast<unsigned char>(text[pos]));
}

int TormelHexControlLaw::fromString(const OxaString& text) const
{
    std::size_t pos = 0;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        pos = 2;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    std::uint64_t word = 0;
    for (; pos < text.size(); ++pos) {
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        // Too many digits saturate at the largest word, as stream extraction does.
        word = std::min<std::uint64_t>(word * 16 + static_cast<std::uint64_t>(digit), 0xFFFFFFFFull);
    }
    return fromBits(static_cast<std::uint32_t>(word));
}

} // namespace Kst
