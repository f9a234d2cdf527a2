/*
 * Brand ranking and ASCII-only text comparison, from which sort orders can be built. The cabinet
 * brand is a mutable setting shared by its getter and setter, while the other two brands are
 * constants. The ranking takes the own brand as an argument, so one routine serves cabinets and
 * amplifiers alike.
 */
#include "tuning/TuningOrder.h"

namespace {

// The brands are never destroyed: the client's tuning-file thread reads them
// however late the process ends.
Kst::OxaString& ownSpeakerBrandSetting()
{
    static Kst::OxaString* const brand = new Kst::OxaString("Talveno");
    return *brand;
}

// Working on unsigned bytes puts values above 0x7F after all ASCII characters, whether or not char
// is signed.
unsigned char asciiUpper(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

} // namespace

const Kst::OxaString& CustomBrand()
{
    static const Kst::OxaString* const brand = new Kst::OxaString("Custom");
    return *brand;
}

const Kst::OxaString& OwnSpeakerBrand()
{
    return ownSpeakerBrandSetting();
}

void setOwnSpeakerBrand(const Kst::OxaString& brand)
{
    ownSpeakerBrandSetting() = brand;
}

const Kst::OxaString& OwnAmplifierBrand()
{
    static const Kst::OxaString* const brand = new Kst::OxaString("Ormun");
    return *brand;
}

int brandRank(const std::string& brand, const std::string& ownBrand)
{
    // Tested first, so an own brand set to "Custom" would still rank 0.
    if (brand == ownBrand)
        return 0;
    return brand == CustomBrand() ? 2 : 1;
}

int compareTuningText(const std::string& a, const std::string& b)
{
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    // "abc" against "ABD" differs at the third byte, 67 against 68, giving -1.
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = asciiUpper(a[i]);
        const unsigned char y = asciiUpper(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}
