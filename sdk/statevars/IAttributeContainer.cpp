/*
 * Provides the untyped check that CAttributeContainer::validate() runs before comparing its range,
 * so missing names are reported ahead of bad limits.
 */
#include "statevars/IAttributeContainer.h"

#include "base/Exceptions.h"

#include <string>

namespace Kst {

IAttributeContainer::IAttributeContainer()
    : m_id(0)
{
}

IAttributeContainer::~IAttributeContainer() = default;

void IAttributeContainer::validate() const
{
    if (m_name.empty() || m_elementName.empty())
        throw KstException("Attribute ID: " + std::to_string(m_id) + ", not all resources provided");
}

} // namespace Kst
