/*
 * Holds the parts of value conversion that need no template parameter: byte reading, escaping and
 * the error text.
 */
#include "parsers/XmlValueText.h"

namespace Kst {

namespace {

// Extraction straight into an 8-bit type would read one character, so "65" would give the code of
// '6'. Reading Wide first gives the number, and the cast cuts it: "300" becomes 44, and "200" as a
// signed byte becomes -56.
template <typename Wide, typename Narrow>
Narrow readCutToByte(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    Wide read = 0;
    in >> read; // no check: a failed read leaves 0 (or the clamped limit)
    return static_cast<Narrow>(read);
}

} // namespace

std::int8_t xmlTextToByte(const std::string& text)
{
    return readCutToByte<std::int16_t, std::int8_t>(text);
}

std::uint8_t xmlTextToUByte(const std::string& text)
{
    return readCutToByte<std::uint16_t, std::uint8_t>(text);
}

std::string xmlEscaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the ampersands of added entities are not escaped again.
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

std::string xmlConversionError(const std::string& text, const std::string& what)
{
    return "Could not convert \"" + text + "\" to target type (" + what + ")";
}

} // namespace Kst
