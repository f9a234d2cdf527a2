/*
 * Keeps the interface's virtual destructor defined in one translation unit.
 */
#include "objects/ObjectCallbackOwner.h"

namespace Kst {

ObjectCallbackOwner::~ObjectCallbackOwner() = default;

} // namespace Kst
