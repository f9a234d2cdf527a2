/*
 * Passes each channel request on to one shared console connection, whose reference the channel
 * holds for its whole life.
 */
#include "runtime/SocketConsoleChannel.h"

#include "console/ConsoleConnection.h"
#include "console/SocketConsole.h"

#include <utility>

// The connection must not be null: sending and the state queries dereference it without a check.
SocketConsoleChannel::SocketConsoleChannel(std::shared_ptr<Kst::SocketConsole> connection)
    : m_connection(std::move(connection))
{
}

Kst::Console* SocketConsoleChannel::console()
{
    // Borrowed pointer: the caller gets no share in ownership and must not outlive the last owner.
    return m_connection.get();
}

void SocketConsoleChannel::send(const std::string& line)
{
    m_connection->output(line);
}

const void* SocketConsoleChannel::connection()
{
    return m_connection.get();
}

Kst::OutputCause* SocketConsoleChannel::cause()
{
    return &m_connection->getConnection().cause();
}

bool SocketConsoleChannel::isOpen()
{
    return !m_connection->getConnection().hasEnded();
}

bool SocketConsoleChannel::isOwnProcess()
{
    return m_connection->isOwnProcess();
}
