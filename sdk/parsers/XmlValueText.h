#pragma once

#include <cstdint>
#include <locale>
#include <sstream>
#include <string>

namespace Kst {

// Conversion of attribute values and element text into value types. Each
// returns false when the text does not convert, leaving the value untouched.

// Text is taken unchanged.
bool convertXmlText(const std::string& text, std::string& value);

// 8-bit values are read as 16-bit numbers and cut to their low 8 bits; they
// never fail (text that is no number gives 0).
bool convertXmlText(const std::string& text, std::int8_t& value);
bool convertXmlText(const std::string& text, std::uint8_t& value);

// Everything else is read by formatted extraction in the classic locale: the
// leading number counts and the rest is ignored ("10abc" is 10, "" fails).
template <typename T>
bool convertXmlText(const std::string& text, T& value)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    T read{};
    in >> read;
    if (in.fail())
        return false;
    value = read;
    return true;
}

// The message of a failed conversion; what names the attribute or text.
std::string xmlConversionError(const std::string& text, const std::string& what);

} // namespace Kst
