/*
 * Defines the constructor and destructor as defaulted, outside the class body.
 */
#include "parsers/CPOClassInfo.h"

namespace Kst {

CPOClassInfo::CPOClassInfo() = default;

CPOClassInfo::~CPOClassInfo() = default;

} // namespace Kst
