/*
 * Parses a decimal number and the word after it without depending on the process locale. The
 * constructor drives the work: it skips white space, lets readNumber advance a shared position
 * past the number, then takes the following run of other characters as the word. For "2.5e3 Hz
 * left" that gives 2500 and "Hz", and the rest is ignored. Without a number the word stays empty.
 */
#include "laws/LawTextReader.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Kst {

namespace {

// A fixed set of characters, so the result does not change with the locale as std::isspace can.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t skipSpace(const std::string& text, std::size_t pos)
{
    while (pos < text.size() && isSpace(text[pos]))
        ++pos;
    return pos;
}

// For a number text beyond the double range: true when it is too large
// (rather than too small), judged by its decimal magnitude.
bool overflows(const char* first, const char* last)
{
    // Counts digits before the point from the first nonzero one, or minus the zeros right after
    // the point, then adds the exponent. "123e400" gives 3 + 400 = 403, too large; "0.001e-400"
    // gives -2 - 400 = -402, too small.
    long long magnitude = 0;
    bool seenNonZero = false;
    bool afterPoint = false;
    const char* c = first;
    for (; c != last && *c != 'e' && *c != 'E'; ++c) {
        if (*c == '.') {
            afterPoint = true;
            continue;
        }
        if (!seenNonZero && *c != '0')
            seenNonZero = true;
        if (seenNonZero && !afterPoint)
            ++magnitude;
        else if (!seenNonZero && afterPoint)
            --magnitude;
    }
    if (c != last) {
        ++c;
        bool negative = false;
        if (c != last && (*c == '+' || *c == '-'))
            negative = *c++ == '-';
        long long exponent = 0;
        // Stopping at this bound keeps a very long exponent from overflowing the integer; the sign
        // of the magnitude is normally settled by then.
        for (; c != last && exponent < 100000000; ++c)
            exponent = exponent * 10 + (*c - '0');
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude > 0;
}

} // namespace

LawTextReader::LawTextReader(const std::string& text)
{
    std::size_t pos = skipSpace(text, 0);
    m_hasNumber = readNumber(text, pos, m_number);
    if (!m_hasNumber)
        return;
    pos = skipSpace(text, pos);
    // No white space is needed before the word, so "12dB" splits like "12 dB".
    std::size_t end = pos;
    while (end < text.size() && !isSpace(text[end]) && end - pos < MaxWordLength)
        ++end;
    m_word.assign(text, pos, end - pos);
}

bool LawTextReader::readNumber(const std::string& text, std::size_t& pos, double& number)
{
    const std::size_t size = text.size();
    std::size_t p = pos;
    bool negative = false;
    if (p < size && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    const std::size_t mantissa = p;
    std::size_t digits = 0;
    while (p < size && isDigit(text[p])) {
        ++p;
        ++digits;
    }
    if (p < size && text[p] == '.') {
        ++p;
        while (p < size && isDigit(text[p])) {
            ++p;
            ++digits;
        }
    }
    // Requiring a digit rejects a lone sign or point, and also "inf" and "nan", which from_chars
    // would accept.
    if (digits == 0)
        return false;
    // An exponent counts only when digits follow it; "5e" is 5 and the word "e".
    if (p < size && (text[p] == 'e' || text[p] == 'E')) {
        std::size_t e = p + 1;
        if (e < size && (text[e] == '+' || text[e] == '-'))
            ++e;
        if (e < size && isDigit(text[e])) {
            while (e < size && isDigit(text[e]))
                ++e;
            p = e;
        }
    }
    double value = 0.0;
    // The sign is left out because from_chars does not accept a leading plus; it is applied to the
    // result below.
    const char* first = text.data() + mantissa;
    const char* last = text.data() + p;
    const std::from_chars_result result = std::from_chars(first, last, value, std::chars_format::general);
    // from_chars leaves the value untouched when out of range, so the result is chosen here:
    // infinity or zero.
    if (result.ec == std::errc::result_out_of_range)
        value = overflows(first, last) ? std::numeric_limits<double>::infinity() : 0.0;
    else if (result.ec != std::errc())
        return false;
    number = negative ? -value : value;
    // Moved only on success, so a failed read leaves the caller's position alone.
    pos = p;
    return true;
}

bool LawTextReader::equalsTrimmed(const std::string& text, const std::string& expected)
{
    std::size_t begin = skipSpace(text, 0);
    std::size_t end = text.size();
    // Stopping at begin makes text of only white space an empty range, which equals only an empty
    // expected string.
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return end - begin == expected.size() && text.compare(begin, end - begin, expected) == 0;
}

} // namespace Kst
