/*
 * Answers from two values fixed at construction, so a search key needs no SV or binding behind it.
 */
#include "objects/CallbackComparison.h"

namespace Kst {

CallbackComparison::CallbackComparison(bool hasSvId, UWord svId)
    : m_hasSvId(hasSvId)
    , m_svId(svId)
{
}

CallbackComparison::~CallbackComparison() = default;

bool CallbackComparison::hasSvId()
{
    return m_hasSvId;
}

UWord CallbackComparison::getSvId()
{
    return m_svId;
}

} // namespace Kst
