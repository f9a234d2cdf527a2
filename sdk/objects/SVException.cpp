#include "objects/SVException.h"

namespace Kst {

SVException::~SVException() = default;

} // namespace Kst
