#pragma once

#include <cstddef>
#include <locale>
#include <sstream>
#include <string>

namespace Kst {

// Number text that reads and prints the same on every host and under every
// process locale: a "." decimal point, at least three exponent digits,
// "nan" without a sign, and integer text read like a 32-bit C atol.
class NumberText
{
public:
    // Room for any fixed text the formatter asks for and any exponent text.
    static const std::size_t BufferSize = 1200;

    // printf "%.*f"; buffer must hold BufferSize bytes. Returns the length.
    static std::size_t printFixed(char* buffer, double value, int precision);
    // printf "%.*e" with at least three exponent digits. Returns the length.
    static std::size_t printScientific(char* buffer, double value, int precision);

    static std::string printSigned(long long value);
    static std::string printUnsigned(unsigned long long value);

    // Leading white space, an optional sign, decimal digits; saturates at the
    // 32-bit range like the target's atol. No digits give 0.
    static int parseCInteger(const char* text);

    // Formatted extraction of T from the text in the classic locale: the
    // longest numeric prefix, 0 without one, the nearest limit beyond range.
    template <typename T>
    static T parseStream(const std::string& text)
    {
        std::istringstream in(text);
        in.imbue(std::locale::classic());
        T value{};
        in >> value;
        return value;
    }
};

} // namespace Kst
