#pragma once

// The per-type family: the one way templates reach a value type's code,
// conversions and text forms. One overload per native type.

#include "values/OxaBigBlock.h"
#include "values/OxaBlock.h"
#include "values/OxaError.h"
#include "values/OxaPercent.h"
#include "values/OxaString.h"
#include "values/OxaType.h"
#include "values/OxaUnits.h"
#include "values/StringFormat.h"

#include <string>

namespace Kst {

// The argument only selects the overload; its value is never read. A plain char or a bool has no
// overload of its own and is promoted to int, so it would report Long.
inline OxaType typeOf(const signed char&)
{
    return OxaType::Byte;
}
inline OxaType typeOf(const unsigned char&)
{
    return OxaType::UByte;
}
inline OxaType typeOf(const short&)
{
    return OxaType::Word;
}
inline OxaType typeOf(const unsigned short&)
{
    return OxaType::UWord;
}
// The SDK's Long is the C++ int, and long long is Long64. The C++ type long has no overload, and
// passing one is ambiguous.
inline OxaType typeOf(const int&)
{
    return OxaType::Long;
}
inline OxaType typeOf(const unsigned int&)
{
    return OxaType::ULong;
}
inline OxaType typeOf(const float&)
{
    return OxaType::Float32;
}
inline OxaType typeOf(const double&)
{
    return OxaType::Float64;
}
inline OxaType typeOf(const OxaBlock&)
{
    return OxaType::Block;
}
inline OxaType typeOf(const OxaString&)
{
    return OxaType::String;
}
inline OxaType typeOf(const long long&)
{
    return OxaType::Long64;
}
inline OxaType typeOf(const unsigned long long&)
{
    return OxaType::ULong64;
}
inline OxaType typeOf(const OxaBigBlock&)
{
    return OxaType::BigBlock;
}
inline OxaType typeOf(const OxaUnits&)
{
    return OxaType::Units;
}
inline OxaType typeOf(const OxaPercent&)
{
    return OxaType::Percent;
}
inline OxaType typeOf(const OxaError&)
{
    return OxaType::Error;
}

inline double toDouble(signed char value)
{
    return value;
}
inline double toDouble(unsigned char value)
{
    return value;
}
inline double toDouble(short value)
{
    return value;
}
inline double toDouble(unsigned short value)
{
    return value;
}
inline double toDouble(int value)
{
    return value;
}
inline double toDouble(unsigned int value)
{
    return value;
}
inline double toDouble(float value)
{
    return value;
}
inline double toDouble(double value)
{
    return value;
}
// A double has 53 significant bits, so large values get rounded: 9007199254740993 comes back as
// 9007199254740992. The smaller integer types convert exactly.
inline double toDouble(long long value)
{
    return static_cast<double>(value);
}
inline double toDouble(unsigned long long value)
{
    return static_cast<double>(value);
}
// Text is not parsed: a string "12" gives 0.0 as well. Blocks behave alike, so a zero from here
// does not prove that the value was a zero.
inline double toDouble(const OxaString&)
{
    return 0.0;
}
inline double toDouble(const OxaBlock&)
{
    return 0.0;
}
inline double toDouble(const OxaBigBlock&)
{
    return 0.0;
}
inline double toDouble(const OxaUnits& value)
{
    return value.getValue();
}
inline double toDouble(const OxaPercent& value)
{
    return value.getValue();
}
// The 32-bit error number fits a double exactly.
inline double toDouble(const OxaError& value)
{
    return value.getValue();
}

// Integers round half away from zero and clamp to the type's range (NaN
// gives 0); Error truncates toward zero.
void fromDouble(double x, signed char& value);
void fromDouble(double x, unsigned char& value);
void fromDouble(double x, short& value);
void fromDouble(double x, unsigned short& value);
void fromDouble(double x, int& value);
void fromDouble(double x, unsigned int& value);
// Finite values beyond the float range stop at the largest float of their sign; infinities and NaN
// are kept.
void fromDouble(double x, float& value);
void fromDouble(double x, double& value);
void fromDouble(double x, long long& value);
void fromDouble(double x, unsigned long long& value);
// Leaves the string as it was, neither clearing it nor writing the number as text. The two block
// overloads do the same, and the caller gets no sign that nothing was stored.
inline void fromDouble(double, OxaString&)
{
}
inline void fromDouble(double, OxaBlock&)
{
}
inline void fromDouble(double, OxaBigBlock&)
{
}
// Stores the number as it is, with no rounding or clamping at this level.
inline void fromDouble(double x, OxaUnits& value)
{
    value.setValue(x);
}
inline void fromDouble(double x, OxaPercent& value)
{
    value.setValue(x);
}
void fromDouble(double x, OxaError& value);

// The format matters for float and double only. Integers and Error print in plain decimal, strings
// come back unchanged, blocks list their bytes, and Units and Percent use a fixed format of their
// own.
OxaString toString(signed char value, const StringFormat& format);
OxaString toString(unsigned char value, const StringFormat& format);
OxaString toString(short value, const StringFormat& format);
OxaString toString(unsigned short value, const StringFormat& format);
OxaString toString(int value, const StringFormat& format);
OxaString toString(unsigned int value, const StringFormat& format);
OxaString toString(float value, const StringFormat& format);
OxaString toString(double value, const StringFormat& format);
OxaString toString(long long value, const StringFormat& format);
OxaString toString(unsigned long long value, const StringFormat& format);
OxaString toString(const OxaString& value, const StringFormat& format);
OxaString toString(const OxaBlock& value, const StringFormat& format);
OxaString toString(const OxaBigBlock& value, const StringFormat& format);
OxaString toString(const OxaUnits& value, const StringFormat& format);
OxaString toString(const OxaPercent& value, const StringFormat& format);
OxaString toString(const OxaError& value, const StringFormat& format);

// Never throws for bad text: 0 or the leading number.
void fromString(signed char& value, const std::string& text);
void fromString(unsigned char& value, const std::string& text);
void fromString(short& value, const std::string& text);
void fromString(unsigned short& value, const std::string& text);
void fromString(int& value, const std::string& text);
void fromString(unsigned int& value, const std::string& text);
void fromString(float& value, const std::string& text);
void fromString(double& value, const std::string& text);
void fromString(long long& value, const std::string& text);
void fromString(unsigned long long& value, const std::string& text);
void fromString(OxaString& value, const std::string& text);
// Replaces the whole block. Items may carry a type prefix and a repeat count, and parsing stops
// before the content would exceed 65535 bytes.
void fromString(OxaBlock& value, const std::string& text);
// Takes plain byte values with a repeat count attached directly, as in "7[3]"; type prefixes are
// not understood here.
void fromString(OxaBigBlock& value, const std::string& text);
void fromString(OxaUnits& value, const std::string& text);
void fromString(OxaPercent& value, const std::string& text);
void fromString(OxaError& value, const std::string& text);

// True for the integers up to 32 bits, both floating-point types, Units, Percent and Error; false
// for the 64-bit integers, strings and blocks. This is a different set from IsInlineValue: Long64
// is stored inline yet not scalar, while Units is scalar yet lives on the heap.
inline bool isScalarType(const signed char&)
{
    return true;
}
inline bool isScalarType(const unsigned char&)
{
    return true;
}
inline bool isScalarType(const short&)
{
    return true;
}
inline bool isScalarType(const unsigned short&)
{
    return true;
}
inline bool isScalarType(const int&)
{
    return true;
}
inline bool isScalarType(const unsigned int&)
{
    return true;
}
inline bool isScalarType(const float&)
{
    return true;
}
inline bool isScalarType(const double&)
{
    return true;
}
inline bool isScalarType(const long long&)
{
    return false;
}
inline bool isScalarType(const unsigned long long&)
{
    return false;
}
inline bool isScalarType(const OxaString&)
{
    return false;
}
inline bool isScalarType(const OxaBlock&)
{
    return false;
}
inline bool isScalarType(const OxaBigBlock&)
{
    return false;
}
inline bool isScalarType(const OxaUnits&)
{
    return true;
}
inline bool isScalarType(const OxaPercent&)
{
    return true;
}
inline bool isScalarType(const OxaError&)
{
    return true;
}

// Half away from zero: 2.5 gives 3, -2.5 gives -3.
double roundToNearest(double x);

// Appends a number in the given format: fixed unless scientific or the fixed
// text exceeds 39 (float) or 79 (double) characters; zeros stripped on request.
void appendFormatted(float value, std::string& text, const StringFormat& format);
void appendFormatted(double value, std::string& text, const StringFormat& format);

// Decibels to an amplitude ratio and back, so 20 corresponds to 10. linearToDb needs a positive
// ratio for a finite result.
double dbToLinear(double x);
double linearToDb(double x);

} // namespace Kst
