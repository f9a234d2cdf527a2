/*
 * Provides the name check that CSVContainer::check() runs first, before it looks up the control
 * law.
 */
#include "statevars/ISVContainer.h"

#include "base/Exceptions.h"

#include <string>

namespace Kst {

ISVContainer::~ISVContainer() = default;

void ISVContainer::checkResources() const
{
    if (name.empty())
        throw KstException("SV ID: " + std::to_string(svId) + ", not all resources provided");
}

} // namespace Kst
