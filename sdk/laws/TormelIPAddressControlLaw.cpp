#include "laws/TormelIPAddressControlLaw.h"

#include "values/TypeFunctions.h"

#include <cstdint>
#include <string>

namespace Kst {

namespace {

std::uint32_t octet(const std::string& field)
{
    unsigned char byte = 0;
    Kst::fromString(byte, field);
    return byte;
}

} // namespace

TormelIPAddressControlLaw::TormelIPAddressControlLaw() = default;

TormelIPAddressControlLaw::~TormelIPAddressControlLaw() = default;

OxaString TormelIPAddressControlLaw::toString(const int& value, const int&, const int&, bool, bool,
                                              const ControlLawStringFormat&) const
{
    const std::uint32_t word = bits(value);
    return OxaString(std::to_string(word >> 24) + "." + std::to_string((word >> 16) & 0xFFu) + "."
                     + std::to_string((word >> 8) & 0xFFu) + "." + std::to_string(word & 0xFFu));
}

int TormelIPAddressControlLaw::fromString(const OxaString& text) const
{
    if (text.empty())
        return 0;
    std::uint32_t octets[4] = {0, 0, 0, 0};
    int count = 0;
    std::size_t start = 0;
    // For 10.1 the first pass reads 10 and the second, finding no dot, reads 1 and stops with
    // count at 2. At least one field is read, so octets[count - 1] below is valid.
    while (count < 4) {
        const std::size_t dot = text.find('.', start);
        octets[count++] = octet(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    // Missing fields repeat the last one read: 10.1 is 10.1.1.1.
    for (int i = count; i < 4; ++i)
        octets[i] = octets[count - 1];
    return fromBits((octets[0] << 24) | (octets[1] << 16) | (octets[2] << 8) | octets[3]);
}

} // namespace Kst
