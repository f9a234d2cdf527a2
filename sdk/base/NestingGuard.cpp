/*
 * Ties a depth counter to a scope; the check precedes the increment because a throwing constructor
 * gets no destructor call.
 */
#include "base/NestingGuard.h"

#include "base/Exceptions.h"

namespace Kst {

NestingGuard::NestingGuard(int& depth, int limit, const char* what)
    : m_depth(depth)
{
    // With a limit of 64, depths 0 to 63 pass and 64 throws.
    if (m_depth >= limit)
        throw KstException(std::string(what) + " nested deeper than " + std::to_string(limit));
    ++m_depth;
}

NestingGuard::~NestingGuard()
{
    --m_depth;
}

} // namespace Kst
