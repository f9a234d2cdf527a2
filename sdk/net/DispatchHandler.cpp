/*
 * Matches nothing by default; a handler must override this to be chosen.
 */
#include "net/DispatchHandler.h"

namespace Kst {

bool DispatchHandler::matches(const void*) const
{
    return false;
}

} // namespace Kst
