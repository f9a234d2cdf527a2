#pragma once

#include "net/DispatcherBase.h"

#include <thread>

namespace Kst {

// A dispatcher with a dispatching thread of its own, which runs until the destructor.
class ThreadedDispatcher : public DispatcherBase
{
public:
    ThreadedDispatcher();
    ~ThreadedDispatcher() override;

private:
    void run();

    std::thread m_thread;
};

} // namespace Kst
