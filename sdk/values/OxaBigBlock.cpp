/*
 * Fills a block through assign, which takes the full ULong length where the OxaBlock constructor
 * would narrow it to a UWord.
 */
#include "values/OxaBigBlock.h"

namespace Kst {

OxaBigBlock::OxaBigBlock(const unsigned char* bytes, ULong length)
{
    assign(bytes, length);
}

OxaBigBlock::~OxaBigBlock() = default;

} // namespace Kst
