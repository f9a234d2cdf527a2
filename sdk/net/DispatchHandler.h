#pragma once

namespace Kst {

class DispatcherBase;

// A work item run on the dispatching thread. Whoever posts an item decides who owns
// it: an item posted as a unique_ptr belongs to the dispatcher, one posted by
// reference stays with its owner, which removes it from the queue before it dies.
class DispatchHandler
{
public:
    virtual ~DispatchHandler() = default;

    // cancelled: the item is being flushed out of the queue instead of run; it must
    // not post from there.
    virtual void dispatch(DispatcherBase& dispatcher, bool cancelled) = 0;

    // Whether the item belongs to key; remove() takes out every item that does.
    virtual bool matches(const void* key) const;
};

} // namespace Kst
