#include "net/EmptyDispatchHandler.h"

namespace Kst {

void EmptyDispatchHandler::dispatch(DispatcherBase&, bool)
{
}

} // namespace Kst
