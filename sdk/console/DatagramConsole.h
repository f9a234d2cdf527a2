#pragma once

#include "console/Console.h"

#include <chrono>

namespace Kst {

// The console that runs the lines of one datagram. A login it holds back is kept for
// the datagram's host to wait out on its timer, so neither the dispatching thread nor
// the I/O thread ever sleeps for it. Spontaneous lines are dropped: a datagram has no
// channel for them.
class DatagramConsole : public Console
{
public:
    explicit DatagramConsole(OxaInterface& device);

    // The delay asked for since the last call; zero when none.
    std::chrono::milliseconds takeLoginDelay();

protected:
    void delayLogin(std::chrono::milliseconds delay) override;
    bool isConnectionless() const override { return true; }

private:
    std::chrono::milliseconds m_loginDelay{0};
};

} // namespace Kst
