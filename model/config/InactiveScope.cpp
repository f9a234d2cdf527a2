/*
 * Remembers the object's active flag, clears it and restores the remembered value on destruction.
 */
#include "config/InactiveScope.h"

#include "objects/OxaObject.h"

InactiveScope::InactiveScope(Kst::OxaObject& object)
    : m_object(object)
    , m_active(object.isActive())
{
    m_object.setActive(false);
}

InactiveScope::~InactiveScope()
{
    m_object.setActive(m_active);
}
