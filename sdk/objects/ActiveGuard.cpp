/*
 * Saves the object's active flag before overwriting it, so the object has to outlive the guard.
 */
#include "objects/ActiveGuard.h"

#include "objects/OxaObject.h"

namespace Kst {

ActiveGuard::ActiveGuard(OxaObject& object, bool active)
    : m_object(object)
    , m_previous(object.isActive())
{
    m_object.setActive(active);
}

ActiveGuard::~ActiveGuard()
{
    m_object.setActive(m_previous);
}

} // namespace Kst
