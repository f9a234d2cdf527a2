/*
 * Keeps the exception's destructor out of line, in one translation unit.
 */
#include "objects/AttributeException.h"

namespace Kst {

AttributeException::~AttributeException() = default;

} // namespace Kst
