#include "objects/SVVisitor.h"

namespace Kst {

SVVisitor::~SVVisitor() = default;

} // namespace Kst
