#include "statevars/ISVContainer.h"

#include "objects/KstException.h"

#include <string>

namespace Kst {

ISVContainer::~ISVContainer() = default;

void ISVContainer::checkResources() const
{
    if (name.empty())
        throw KstException("SV ID: " + std::to_string(svId) + ", not all resources provided");
}

} // namespace Kst
