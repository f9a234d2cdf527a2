/*
 * Keeps a raw, non-owning pointer to the object in work and hands it out only while it is set.
 */
#include "definitions/OxaObjectStructureBase.h"

#include "base/Exceptions.h"

namespace Kst {

OxaObjectStructureBase::OxaObjectStructureBase() = default;

OxaObjectStructureBase::~OxaObjectStructureBase() = default;

OxaObject* OxaObjectStructureBase::getOwner() const
{
    if (!m_owner)
        throw ParentPoNotSetException();
    return m_owner;
}

} // namespace Kst
