/*
 * Gives the exception for a mismatched OxaValue type its fixed message.
 */
#include "objects/OxaValueTypeException.h"

namespace Kst {

OxaValueTypeException::OxaValueTypeException()
    : KstException("OxaValue type missmatch")
{
}

OxaValueTypeException::~OxaValueTypeException() = default;

} // namespace Kst
