/*
 * Defines the virtual destructor that lets cells be deleted through base pointers.
 */
#include "values/OxaValueEntryBase.h"

namespace Kst {

OxaValueEntryBase::~OxaValueEntryBase() = default;

} // namespace Kst
