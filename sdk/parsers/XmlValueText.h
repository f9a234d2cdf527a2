#pragma once

// Block, units, percent and error values convert through these operators.
#include "values/ValueTextOperators.h"

#include <cstdint>
#include <locale>
#include <sstream>
#include <string>
#include <type_traits>

namespace Kst {

// 8-bit values are read as 16-bit numbers and cut to their low 8 bits; they
// never fail (text that is no number gives 0).
std::int8_t xmlTextToByte(const std::string& text);
std::uint8_t xmlTextToUByte(const std::string& text);

// Converts attribute or element text into a value type; answers false when the
// text does not convert, leaving the value untouched. Strings (and string
// types) take the text unchanged; other types are read by formatted
// extraction in the classic locale: the leading number counts and the rest is
// ignored ("10abc" is 10, "" fails). Other SDK types convert through their
// own extraction operators.
template <typename T>
bool convertXmlText(const std::string& text, T& value)
{
    if constexpr (std::is_base_of_v<std::string, T>) {
        value = text;
        return true;
    } else if constexpr (std::is_same_v<T, signed char>) {
        value = xmlTextToByte(text);
        return true;
    } else if constexpr (std::is_same_v<T, unsigned char>) {
        value = xmlTextToUByte(text);
        return true;
    } else {
        std::istringstream in(text);
        in.imbue(std::locale::classic());
        T read{};
        in >> read;
        if (in.fail())
            return false;
        value = read;
        return true;
    }
}

// The text with the five XML special characters as entities, fit for an
// attribute in either quote or for element text.
std::string xmlEscaped(const std::string& text);

// The message of a failed conversion; what names the attribute or text.
std::string xmlConversionError(const std::string& text, const std::string& what);

} // namespace Kst
