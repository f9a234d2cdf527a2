/*
 * Holds just the destructor; the constructors are defaulted in the header.
 */
#include "objects/DAParameterException.h"

namespace Kst {

DAParameterException::~DAParameterException() = default;

} // namespace Kst
