#pragma once

#include "values/OxaType.h"

#include <iosfwd>
#include <string>

namespace Kst {

typedef std::basic_string<unsigned char> ByteString;

// Raw bytes; on a stream its length is a UWord.
class OxaBlock : public ByteString
{
public:
    OxaBlock() = default;
    OxaBlock(const ByteString& bytes)
        : ByteString(bytes)
    {
    }
    OxaBlock(const char* text);
    // The count is 16 bits wide on purpose: it is what a stream can carry.
    OxaBlock(const unsigned char* bytes, UWord length)
        : ByteString(bytes, length)
    {
    }
    OxaBlock(const OxaBlock&) = default;
    OxaBlock(OxaBlock&&) = default;
    OxaBlock& operator=(const OxaBlock&) = default;
    OxaBlock& operator=(OxaBlock&&) = default;
    virtual ~OxaBlock();
};

// Bytes in decimal, one space between neighbours.
std::ostream& operator<<(std::ostream& out, const OxaBlock& block);

} // namespace Kst
