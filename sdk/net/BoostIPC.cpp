/*
 * Fails each read and write with a console line and a SocketException; the constructor ignores its
 * arguments, and close has nothing to do.
 */
#include "net/BoostIPC.h"

#include "base/Exceptions.h"

#include <iostream>

namespace Kst {

BoostIPC::BoostIPC(const std::string&, bool)
{
}

std::size_t BoostIPC::read(void*, std::size_t)
{
    std::cout << "IPC Read fail" << std::endl;
    throw SocketException();
}

void BoostIPC::write(const void*, std::size_t)
{
    std::cout << "IPC Write fail" << std::endl;
    throw SocketException();
}

void BoostIPC::close()
{
}

bool BoostIPC::isOpen() const
{
    return false;
}

} // namespace Kst
