/*
 * Prints and parses numbers without consulting the process locale, mostly through std::to_chars.
 * The two floating-point printers write into the caller's buffer and return a length; they add no
 * terminating zero. Non-finite values branch off first, and precisions above the cap are filled up
 * with zeros.
 */
#include "platform/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace Kst {

namespace {

// Non-finite values print as words; a NaN never shows its sign bit.
std::size_t printNonFinite(char* buffer, double value)
{
    // NaN is tested first because it compares false with 0 and would otherwise print as "inf".
    const char* word = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    const std::size_t length = std::strlen(word);
    std::memcpy(buffer, word, length);
    return length;
}

int effectivePrecision(int precision, int cap)
{
    if (precision < 0)
        return 6; // printf treats a negative precision as absent
    return precision > cap ? cap : precision;
}

} // namespace

std::size_t NumberText::printFixed(char* buffer, double value, int precision)
{
    if (!std::isfinite(value))
        return printNonFinite(buffer, value);
    // Beyond 800 digits every digit of a double is 0; pad instead of asking for more.
    const int wanted = precision < 0 ? 6 : precision;
    const int p = effectivePrecision(precision, 800);
    const auto result = std::to_chars(buffer, buffer + BufferSize, value, std::chars_format::fixed, p);
    std::size_t length = static_cast<std::size_t>(result.ptr - buffer);
    // For 1.5 at precision 1000, to_chars writes 802 characters and this loop adds 200 zeros. It
    // stops at the buffer's end, so very large precisions give shorter text.
    for (int extra = wanted - p; extra > 0 && length < BufferSize; --extra)
        buffer[length++] = '0';
    return length;
}

std::size_t NumberText::printScientific(char* buffer, double value, int precision)
{
    if (!std::isfinite(value))
        return printNonFinite(buffer, value);
    const int wanted = precision < 0 ? 6 : precision;
    const int p = effectivePrecision(precision, 800);
    // Printed to a scratch buffer first, because extra zeros belong between the mantissa and the
    // exponent.
    char digits[BufferSize];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value, std::chars_format::scientific, p);
    const std::size_t total = static_cast<std::size_t>(result.ptr - digits);
    const char* e = static_cast<const char*>(std::memchr(digits, 'e', total));
    std::size_t mantissa = e ? static_cast<std::size_t>(e - digits) : total;
    std::size_t length = 0;
    std::memcpy(buffer, digits, mantissa);
    length = mantissa;
    // The 8 bytes held back leave room for "e", the sign and three exponent digits.
    for (int extra = wanted - p; extra > 0 && length < BufferSize - 8; --extra)
        buffer[length++] = '0';
    if (e) {
        // e, sign, then the exponent digits widened to three.
        const char* exponent = e + 2;
        const std::size_t exponentDigits = static_cast<std::size_t>(result.ptr - exponent);
        buffer[length++] = 'e';
        buffer[length++] = e[1];
        // Widens a two-digit exponent: 1.5 at precision 2 goes from "1.50e+00" to "1.50e+000".
        for (std::size_t d = exponentDigits; d < 3; ++d)
            buffer[length++] = '0';
        std::memcpy(buffer + length, exponent, exponentDigits);
        length += exponentDigits;
    }
    return length;
}

std::string NumberText::printSigned(long long value)
{
    // The longest 64-bit value takes 20 characters, so to_chars cannot run out of room here.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

std::string NumberText::printUnsigned(unsigned long long value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

// Stops at the first character that is no digit, so "-5x" gives -5; null gives 0.
int NumberText::parseCInteger(const char* text)
{
    if (!text)
        return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    long long magnitude = 0;
    // The negative range reaches one further, so "-2147483648" is read exactly.
    const long long limit = negative ? 2147483648LL : 2147483647LL;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Clamping after each digit keeps the product far inside long long, however many digits
        // follow.
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > limit)
            magnitude = limit; // saturate like strtol, keep consuming digits
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

} // namespace Kst
