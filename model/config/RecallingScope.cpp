#include "config/RecallingScope.h"

#include "objects/OxaObject.h"

RecallingScope::RecallingScope(Kst::OxaObject& object)
    : m_object(object)
{
    m_object.setRecalling(true);
}

RecallingScope::~RecallingScope()
{
    try {
        m_object.setRecalling(false);
    } catch (...) {
        // A destructor lets nothing out, whatever the object threw.
    }
}
