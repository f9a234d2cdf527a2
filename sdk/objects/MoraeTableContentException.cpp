/*
 * Supplies the fixed message; the offending key type is not recorded.
 */
#include "objects/MoraeTableContentException.h"

namespace Kst {

MoraeTableContentException::MoraeTableContentException()
    : KstException("Invalid Morae Table")
{
}

MoraeTableContentException::~MoraeTableContentException() = default;

} // namespace Kst
