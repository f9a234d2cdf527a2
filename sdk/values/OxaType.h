#pragma once

#include <cstdint>

namespace Kst {

// Native types of the SDK value types. Fixed widths: the stream layout and
// the text rules depend on them.
typedef signed char Byte;
typedef unsigned char UByte;
typedef short Word;
typedef unsigned short UWord;
typedef int Long;
typedef unsigned int ULong;
typedef long long Long64;
typedef unsigned long long ULong64;
typedef float Float32;
typedef double Float64;

static_assert(sizeof(Word) == 2 && sizeof(Long) == 4 && sizeof(Long64) == 8, "SDK integer widths");
static_assert(sizeof(Float32) == 4 && sizeof(Float64) == 8, "SDK float widths");

// The type code of a value; travels as one UByte on a stream.
enum class OxaType : std::uint8_t
{
    Byte = 0,
    UByte = 1,
    Word = 2,
    UWord = 3,
    Long = 4,
    ULong = 5,
    Float32 = 6,
    Float64 = 7,
    Block = 8,
    String = 9,
    Long64 = 10,
    ULong64 = 11,
    BigBlock = 12,
    Units = 125,
    Percent = 126,
    Error = 127
};

// True for the sixteen codes that name a type.
constexpr bool isKnownType(unsigned code)
{
    return code <= 12 || (code >= 125 && code <= 127);
}

// True for the ten built-in numeric types (codes 0 to 7, 10 and 11).
constexpr bool isNumericType(OxaType type)
{
    return static_cast<unsigned>(type) <= 7 || type == OxaType::Long64 || type == OxaType::ULong64;
}

} // namespace Kst
