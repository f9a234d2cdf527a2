/*
 * Puts 8-bit integers, number wrappers and blocks through standard streams. The numeric readers
 * parse into a wider or plain local and assign the target only after a successful parse, so bad
 * text leaves the target unchanged and the stream failed. The block reader instead hands a line to
 * fromString and resets the stream state.
 */
#include "values/ValueTextOperators.h"

#include "base/Exceptions.h"
#include "values/TypeFunctions.h"

#include <istream>
#include <ostream>
#include <string>

namespace Kst {

namespace {

[[noreturn]] void throwByteRange(long number)
{
    throw KstException("Could not convert \"" + std::to_string(number) + "\" to target type");
}

template <typename Wrapper>
std::istream& readDouble(std::istream& in, Wrapper& value)
{
    double number = 0.0;
    if (in >> number)
        value.setValue(number);
    return in;
}

} // namespace

std::istream& operator>>(std::istream& in, unsigned char& value)
{
    unsigned short number = 0;
    if (!(in >> number))
        return in;
    // 300 parses and throws here, while 70000 does not fit the 16-bit local and only fails the
    // stream.
    if (number > 255)
        throwByteRange(number);
    value = static_cast<unsigned char>(number);
    return in;
}

std::istream& operator>>(std::istream& in, signed char& value)
{
    short number = 0;
    if (!(in >> number))
        return in;
    if (number < -128 || number > 127)
        throwByteRange(number);
    value = static_cast<signed char>(number);
    return in;
}

std::ostream& operator<<(std::ostream& out, unsigned char value)
{
    // Without the cast the call would choose this same operator again and recurse without end.
    return out << static_cast<unsigned>(value);
}

std::ostream& operator<<(std::ostream& out, signed char value)
{
    return out << static_cast<int>(value);
}

std::ostream& operator<<(std::ostream& out, const OxaUnits& value)
{
    return out << value.getValue();
}

std::ostream& operator<<(std::ostream& out, const OxaPercent& value)
{
    return out << value.getValue();
}

std::ostream& operator<<(std::ostream& out, const OxaError& value)
{
    return out << value.getValue();
}

std::istream& operator>>(std::istream& in, OxaBlock& value)
{
    std::string line;
    std::getline(in, line);
    fromString(value, line);
    // getline sets eofbit when the line has no newline, and failbit too when nothing was left to
    // read.
    in.clear();
    return in;
}

std::istream& operator>>(std::istream& in, OxaUnits& value)
{
    return readDouble(in, value);
}

std::istream& operator>>(std::istream& in, OxaPercent& value)
{
    return readDouble(in, value);
}

std::istream& operator>>(std::istream& in, OxaError& value)
{
    ULong number = 0;
    if (in >> number)
        value.setValue(number);
    return in;
}

std::string commaSeparatedText(const OxaBlock& block)
{
    std::string text;
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (i != 0)
            text += ',';
        // The inner cast keeps byte 0xFF at 255; a negative char widened directly would give
        // 4294967295.
        text += std::to_string(static_cast<unsigned>(static_cast<unsigned char>(block[i])));
    }
    return text;
}

} // namespace Kst
