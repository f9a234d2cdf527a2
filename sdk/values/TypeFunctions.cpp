/*
 * Converts native values to and from double and text, with one overload per type so that templates
 * such as OxaValueEntry<T> reach the right code through overload resolution. Integers coming from
 * a double are rounded and clamped, while narrow integers coming from text are cut to their width.
 * Block texts are lists of numbers with optional repeat counts; their parsers collect into a local
 * string, stop at the first item they cannot use and keep what came before. Floating-point output
 * ends in appendNumber, which chooses between fixed and scientific text.
 */
#include "values/TypeFunctions.h"

#include "platform/NumberText.h"
#include "values/ValueTypeList.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>
#include <type_traits>

namespace Kst {

namespace {

// Rounds, then clamps into [min, max]; NaN gives 0. Keeps the conversion to
// the integer type defined for every input.
template <typename T>
T roundedInRange(double x)
{
    // NaN would pass both range tests below and reach the cast, which is undefined for it.
    if (std::isnan(x))
        return 0;
    const double r = roundToNearest(x);
    const double lo = static_cast<double>(std::numeric_limits<T>::min());
    // max()+1 is a power of two and exact as a double, max() itself may not be.
    const double hiExclusive = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
    if (r <= lo)
        return std::numeric_limits<T>::min();
    // For signed char hiExclusive is (127 / 2 + 1) * 2 = 128: 127.4 rounds to 127 and is cast,
    // 127.5 rounds to 128 and is clamped to 127.
    if (r >= hiExclusive)
        return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

// The format for Units and Percent texts, built on first use and shared afterwards.
const StringFormat& valueFormat()
{
    static const StringFormat format(6, StringFormat::StripZeros);
    return format;
}

OxaString formatted(double value, const StringFormat& format)
{
    OxaString text;
    appendFormatted(value, text, format);
    return text;
}

// Lists the bytes in decimal with single spaces between them, so the bytes 0, 7 and 255 give "0 7
// 255". Both block parsers can read this form back.
std::string blockText(const ByteString& bytes)
{
    std::string text;
    // A byte takes at most three digits and a separator.
    text.reserve(bytes.size() * 4);
    char digits[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0)
            text += ' ';
        unsigned v = bytes[i];
        std::size_t n = 0;
        // Digits come out lowest first, so 207 is stored as 7, 0, 2 and copied backwards below.
        // Testing after the step lets 0 print as "0".
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
        while (n != 0)
            text += digits[--n];
    }
    return text;
}

template <typename U>
void appendBigEndian(ByteString& out, U bits)
{
    // Starts at the top byte and walks down: a 16-bit 0x1234 uses shifts 8 and 0 and appends 0x12,
    // 0x34. Shifting instead of copying memory makes the result independent of the host's byte
    // order.
    for (int shift = static_cast<int>(sizeof(U) * 8) - 8; shift >= 0; shift -= 8)
        out += static_cast<unsigned char>((bits >> shift) & 0xFF);
}

// A number of the type read from the text, as its big-endian bytes.
// Integers narrower than an int are read as one and cut.
template <typename T>
void appendNumberItem(std::istream& in, ByteString& item)
{
    using Read = std::conditional_t<std::is_integral_v<T> && (sizeof(T) < sizeof(int)), int, T>;
    // Streaming straight into a char type would take one character, not a number, hence the detour
    // through int.
    Read v = 0;
    in >> v;
    if constexpr (std::is_floating_point_v<T>) {
        using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
        Bits bits;
        // Copies the bit pattern, since a cast would convert the value and drop its fraction.
        std::memcpy(&bits, &v, sizeof(bits));
        appendBigEndian(item, bits);
    } else {
        // Negative numbers become their two's complement and surplus high bits fall away: as one
        // byte, -1 gives 255 and 300 gives 44.
        appendBigEndian(item, static_cast<std::make_unsigned_t<T>>(v));
    }
}

// The number type a "(Type)" prefix names: the longest number type name the
// text starts with; a byte for any other text.
OxaType blockItemType(const std::string& typeText)
{
    OxaType found = OxaType::Byte;
    std::size_t longest = 0;
    for (const OxaType type : valueTypes) {
        const char* name = valueTypeName(type);
        const std::size_t length = std::strlen(name);
        // Only the start of the text has to match. Requiring a greater length lets a longer name
        // win over a shorter one that is its prefix, whatever the order of valueTypes.
        if (isNumericType(type) && length > longest && typeText.compare(0, length, name) == 0) {
            found = type;
            longest = length;
        }
    }
    return found;
}

// One parsed item of a block text: its big-endian bytes.
bool readBlockItem(std::istream& in, ByteString& item)
{
    // The caller reuses one string for all its items, so the previous item's bytes must go first.
    item.clear();
    OxaType type = OxaType::Byte;
    if (in.peek() == '(') {
        in.get();
        std::string typeText;
        // Without a closing parenthesis this swallows the rest of the text, and the number read
        // that follows then fails.
        std::getline(in, typeText, ')');
        type = blockItemType(typeText);
    }
    visitValueType(
        type,
        [&in, &item](auto tag) {
            using T = typename decltype(tag)::Type;
            // The lambda must compile for the non-numeric types as well, for which
            // appendNumberItem could not be instantiated; they fall back to a single byte.
            if constexpr (std::is_arithmetic_v<T>)
                appendNumberItem<T>(in, item);
            else
                appendNumberItem<unsigned char>(in, item);
        },
        [&in, &item] { appendNumberItem<unsigned char>(in, item); });
    // On failure item may already hold bytes of a zero, so the caller must use it only when this
    // returns true.
    return !in.fail();
}

// Largest block a stream can carry (16-bit byte count).
constexpr std::size_t MaxBlockTextBytes = 65535;

// Reads items separated by blanks, each with an optional type prefix and an optional repeat count
// in brackets: "1 2[3]" gives the bytes 1 2 2 2. The previous content of result is always
// replaced, by an empty block if nothing could be read.
void parseBlockText(const std::string& text, ByteString& result)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    ByteString bytes;
    ByteString item;
    while (in.good()) {
        in >> std::ws;
        if (!readBlockItem(in, item))
            break;
        in >> std::ws;
        if (in.peek() == '[') {
            in.get();
            unsigned int count = 0;
            in >> count;
            in >> std::ws;
            // Also catches an unreadable count, because peek reports end of file on a failed
            // stream. The item is then dropped altogether, not added once.
            if (in.peek() != ']')
                break;
            in.get();
            // A block never holds more than its stream form can carry, so a
            // repeat count from outside cannot make us allocate gigabytes.
            if (!item.empty() && count > (MaxBlockTextBytes - bytes.size()) / item.size())
                break;
            // Bounded by the test above: a 4-byte item in an empty block may repeat up to 65535 /
            // 4 = 16383 times. A count of 0 adds nothing.
            for (unsigned int i = 0; i < count; ++i)
                bytes += item;
        } else {
            // Single items obey the same limit, which also keeps the subtraction above from
            // wrapping below zero.
            if (bytes.size() + item.size() > MaxBlockTextBytes)
                break;
            bytes += item;
        }
    }
    result = bytes;
}

// The simpler syntax for big blocks: plain numbers of one byte each, with no type prefix and no
// 65535-byte limit. "5 7[2]" gives 5 7 7.
void parseBigBlockText(const std::string& text, ByteString& result)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    ByteString bytes;
    while (in.good()) {
        int v = 0;
        in >> v;
        if (in.fail())
            break;
        // Only the low eight bits count, so 256 becomes 0 and -1 becomes 255.
        const unsigned char byte = static_cast<unsigned char>(v & 0xFF);
        // The bracket must follow the number directly. In "7 [3]" the 7 is added once, then the
        // bracket fails to read as a number and ends the parse.
        if (in.peek() == '[') {
            in.get();
            unsigned int count = 0;
            in >> count;
            if (in.fail() || in.peek() != ']')
                break;
            in.get();
            try {
                bytes.append(count, byte);
            } catch (const std::bad_alloc&) {
                break; // text conversions never throw; stop at what fits
            } catch (const std::length_error&) {
                break;
            }
        } else {
            bytes += byte;
        }
    }
    result = bytes;
}

} // namespace

// Splitting by sign sends halves away from zero; floor alone would turn -2.5 into -2. NaN takes
// the second branch and stays NaN.
double roundToNearest(double x)
{
    return x > 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5);
}

// The integer overloads differ only in the range they clamp to: 200.0 gives 127 here and 200 for
// unsigned char.
void fromDouble(double x, signed char& value)
{
    value = roundedInRange<signed char>(x);
}
void fromDouble(double x, unsigned char& value)
{
    value = roundedInRange<unsigned char>(x);
}
void fromDouble(double x, short& value)
{
    value = roundedInRange<short>(x);
}
void fromDouble(double x, unsigned short& value)
{
    value = roundedInRange<unsigned short>(x);
}
void fromDouble(double x, int& value)
{
    value = roundedInRange<int>(x);
}
void fromDouble(double x, unsigned int& value)
{
    value = roundedInRange<unsigned int>(x);
}
void fromDouble(double x, long long& value)
{
    value = roundedInRange<long long>(x);
}
void fromDouble(double x, unsigned long long& value)
{
    value = roundedInRange<unsigned long long>(x);
}
void fromDouble(double x, double& value)
{
    value = x;
}

// The range is checked first because casting a finite double beyond it is undefined. Infinities
// and NaN fail these tests and pass through the plain cast unchanged in kind.
void fromDouble(double x, float& value)
{
    // Finite doubles beyond the float range stop at the largest float.
    if (x > FLT_MAX && std::isfinite(x))
        value = FLT_MAX;
    else if (x < -FLT_MAX && std::isfinite(x))
        value = -FLT_MAX;
    else
        value = static_cast<float>(x);
}

// Unlike the integer overloads this drops the fraction, so 2.9 gives 2. Negative input and NaN
// give 0.
void fromDouble(double x, OxaError& value)
{
    if (std::isnan(x) || x <= 0) {
        value = OxaError(0);
        return;
    }
    const double t = std::trunc(x);
    // Compared before casting, since a double above the 32-bit range has no defined conversion;
    // such values stop at 4294967295.
    value = OxaError(t >= 4294967295.0 ? 4294967295u : static_cast<ULong>(t));
}

OxaString toString(signed char value, const StringFormat&)
{
    return NumberText::printSigned(value);
}
OxaString toString(unsigned char value, const StringFormat&)
{
    return NumberText::printUnsigned(value);
}
OxaString toString(short value, const StringFormat&)
{
    return NumberText::printSigned(value);
}
OxaString toString(unsigned short value, const StringFormat&)
{
    return NumberText::printUnsigned(value);
}
OxaString toString(int value, const StringFormat&)
{
    return NumberText::printSigned(value);
}
OxaString toString(unsigned int value, const StringFormat&)
{
    return NumberText::printUnsigned(value);
}
OxaString toString(long long value, const StringFormat&)
{
    return NumberText::printSigned(value);
}
OxaString toString(unsigned long long value, const StringFormat&)
{
    return NumberText::printUnsigned(value);
}
OxaString toString(const OxaError& value, const StringFormat&)
{
    return NumberText::printUnsigned(value.getValue());
}

// Calls appendFormatted directly, because formatted() takes a double and would apply that type's
// longer length limit.
OxaString toString(float value, const StringFormat& format)
{
    OxaString text;
    appendFormatted(value, text, format);
    return text;
}

OxaString toString(double value, const StringFormat& format)
{
    return formatted(value, format);
}
OxaString toString(const OxaString& value, const StringFormat&)
{
    return value;
}
OxaString toString(const OxaBlock& value, const StringFormat&)
{
    return blockText(value);
}
OxaString toString(const OxaBigBlock& value, const StringFormat&)
{
    return blockText(value);
}
// Ignores the caller's format, as Percent does: the text has up to six decimals without trailing
// zeros.
OxaString toString(const OxaUnits& value, const StringFormat&)
{
    return formatted(value.getValue(), valueFormat());
}
OxaString toString(const OxaPercent& value, const StringFormat&)
{
    return formatted(value.getValue(), valueFormat());
}

// Text wraps where fromDouble clamps: a parsed 200 keeps its low eight bits and becomes -56. The
// step through unsigned char does the cutting before the sign is reinterpreted.
void fromString(signed char& value, const std::string& text)
{
    value = static_cast<signed char>(static_cast<unsigned char>(NumberText::parseCInteger(text.c_str())));
}
void fromString(unsigned char& value, const std::string& text)
{
    value = static_cast<unsigned char>(NumberText::parseCInteger(text.c_str()));
}
void fromString(short& value, const std::string& text)
{
    value = static_cast<short>(static_cast<unsigned short>(NumberText::parseCInteger(text.c_str())));
}
void fromString(unsigned short& value, const std::string& text)
{
    value = static_cast<unsigned short>(NumberText::parseCInteger(text.c_str()));
}
void fromString(int& value, const std::string& text)
{
    value = NumberText::parseCInteger(text.c_str());
}
void fromString(unsigned int& value, const std::string& text)
{
    value = NumberText::parseStream<unsigned int>(text);
}
void fromString(float& value, const std::string& text)
{
    value = NumberText::parseStream<float>(text);
}
void fromString(double& value, const std::string& text)
{
    value = NumberText::parseStream<double>(text);
}
void fromString(long long& value, const std::string& text)
{
    value = NumberText::parseStream<long long>(text);
}
void fromString(unsigned long long& value, const std::string& text)
{
    value = NumberText::parseStream<unsigned long long>(text);
}
void fromString(OxaString& value, const std::string& text)
{
    value = text;
}
// The block itself serves as the parser's byte string, so its bytes are replaced in place.
void fromString(OxaBlock& value, const std::string& text)
{
    parseBlockText(text, value);
}
void fromString(OxaBigBlock& value, const std::string& text)
{
    parseBigBlockText(text, value);
}
void fromString(OxaUnits& value, const std::string& text)
{
    value.setValue(NumberText::parseStream<double>(text));
}
void fromString(OxaPercent& value, const std::string& text)
{
    value.setValue(NumberText::parseStream<double>(text));
}
void fromString(OxaError& value, const std::string& text)
{
    value = OxaError(NumberText::parseStream<unsigned int>(text));
}

namespace {

// Appends the value without clearing text, and never adds more than limit characters. Scientific
// notation is used on request or when the fixed form is too long; zeros are stripped from fixed
// text only.
void appendNumber(double value, std::string& text, const StringFormat& format, std::size_t limit)
{
    char buffer[NumberText::BufferSize];
    const int precision = format.getPrecision();
    std::size_t length;
    if (format.isScientific()) {
        length = NumberText::printScientific(buffer, value, precision);
        // The printed length may exceed the limit, so the copy is cut there.
        text.append(buffer, length < limit ? length : limit);
        return;
    }
    // The fixed text is at least precision + 2 characters; skip printing it when that cannot fit.
    const bool fixedMayFit = precision < 0 || precision <= static_cast<int>(limit);
    // A skipped print reports limit + 1, which leads straight into the scientific fallback below.
    length = fixedMayFit ? NumberText::printFixed(buffer, value, precision) : limit + 1;
    // With precision 6, 2e35 needs 36 digits, a point and 6 decimals, 43 characters: too long for
    // a float's limit of 39 but within a double's 79.
    if (length > limit) {
        length = NumberText::printScientific(buffer, value, precision);
        text.append(buffer, length < limit ? length : limit);
        return;
    }
    // Scans back from the end to the point. "2.500000" finds the 5, sets keep to 3 and yields
    // "2.5".
    if (format.isStripZeros() && std::isfinite(value)) {
        std::size_t keep = length; // position after the last non-zero digit behind the point
        bool found = false;
        for (std::size_t i = length; i-- > 0;) {
            const char c = buffer[i];
            if (c == '0')
                continue;
            if (c == '.') {
                // With only zeros behind the point, the point goes too: "3.000000" becomes "3".
                // Text without a point never gets here, so the zeros of "100" survive.
                length = found ? keep : i;
                break;
            }
            if (!found) {
                found = true;
                keep = i + 1;
            }
        }
    }
    text.append(buffer, length);
}

} // namespace

void appendFormatted(float value, std::string& text, const StringFormat& format)
{
    appendNumber(static_cast<double>(value), text, format, 39);
}

void appendFormatted(double value, std::string& text, const StringFormat& format)
{
    appendNumber(value, text, format, 79);
}

// The factor 20 is the one for amplitude ratios: 20 dB gives 10 and 0 dB gives 1.
double dbToLinear(double x)
{
    return std::pow(10.0, x / 20.0);
}

// The inverse of dbToLinear for positive input. Zero gives minus infinity and a negative ratio
// gives NaN.
double linearToDb(double x)
{
    return 20.0 * std::log10(x);
}

} // namespace Kst
