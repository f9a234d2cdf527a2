#pragma once

#include "net/DispatchHandler.h"

namespace Kst {

// A work item that does nothing; posting one wakes the dispatching thread.
class EmptyDispatchHandler : public DispatchHandler
{
public:
    void dispatch(DispatcherBase& dispatcher, bool cancelled) override;
};

} // namespace Kst
