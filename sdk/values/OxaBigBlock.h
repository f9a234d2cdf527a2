#pragma once

#include "values/OxaBlock.h"

namespace Kst {

// Raw bytes whose length is a ULong on a stream.
class OxaBigBlock : public OxaBlock
{
public:
    OxaBigBlock() = default;
    OxaBigBlock(const unsigned char* bytes, ULong length);
    OxaBigBlock(const OxaBigBlock&) = default;
    OxaBigBlock(OxaBigBlock&&) = default;
    OxaBigBlock& operator=(const OxaBigBlock&) = default;
    OxaBigBlock& operator=(OxaBigBlock&&) = default;
    ~OxaBigBlock() override;
};

} // namespace Kst
