/*
 * Adds up the login delays asked for while a datagram's lines run, until takeLoginDelay() hands
 * over the sum and clears it.
 */
#include "console/DatagramConsole.h"

namespace Kst {

DatagramConsole::DatagramConsole(OxaInterface& device)
    : Console(device, false)
{
}

std::chrono::milliseconds DatagramConsole::takeLoginDelay()
{
    const std::chrono::milliseconds delay = m_loginDelay;
    m_loginDelay = std::chrono::milliseconds(0);
    return delay;
}

void DatagramConsole::delayLogin(std::chrono::milliseconds delay)
{
    m_loginDelay += delay;
}

} // namespace Kst
