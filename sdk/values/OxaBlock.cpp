/*
 * Builds blocks from C strings and prints blocks as decimal numbers.
 */
#include "values/OxaBlock.h"

#include <cstring>
#include <ostream>

namespace Kst {

// The terminating zero is not part of the block, and null text counts as length 0.
OxaBlock::OxaBlock(const char* text)
    : ByteString(reinterpret_cast<const unsigned char*>(text), text ? std::strlen(text) : 0)
{
}

OxaBlock::~OxaBlock() = default;

std::ostream& operator<<(std::ostream& out, const OxaBlock& block)
{
    bool first = true;
    for (unsigned char byte : block) {
        if (!first)
            out << ' ';
        // Without the cast the byte 65 would print as the character A.
        out << static_cast<unsigned>(byte);
        first = false;
    }
    return out;
}

} // namespace Kst
