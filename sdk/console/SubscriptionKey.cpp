/*
 * Orders and compares subscription keys over the same five parts, so that a key can serve in
 * sorted containers.
 */
#include "console/SubscriptionKey.h"

#include <tuple>

namespace Kst {

bool SubscriptionKey::operator<(const SubscriptionKey& other) const
{
    // Earlier fields decide first: with equal object and device, SV 3 sorts before SV 4 whatever
    // the attribute and form.
    return std::make_tuple(m_object.getVdNumber(), m_object.getObjectId(), m_deviceNumber, m_svId, m_attributeId,
                           static_cast<Long>(m_form))
           < std::make_tuple(other.m_object.getVdNumber(), other.m_object.getObjectId(), other.m_deviceNumber,
                             other.m_svId, other.m_attributeId, static_cast<Long>(other.m_form));
}

bool SubscriptionKey::operator==(const SubscriptionKey& other) const
{
    return m_object == other.m_object && m_deviceNumber == other.m_deviceNumber && m_svId == other.m_svId
           && m_attributeId == other.m_attributeId && m_form == other.m_form;
}

} // namespace Kst
