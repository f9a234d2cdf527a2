#pragma once

#include <cstdint>

namespace Kst {

// The 32-bit left rotation both digests are built from.
inline std::uint32_t rotateLeft(std::uint32_t value, unsigned bits)
{
    return (value << bits) | (value >> (32 - bits));
}

} // namespace Kst
