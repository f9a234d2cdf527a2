#pragma once

#include "common/MoravexCommand.h"

#include <memory>
#include <string>

namespace Kst {
class SocketConsole;
} // namespace Kst

// The way back to a console server connection; holding it keeps the
// connection object alive while a command of that console runs.
class SocketConsoleChannel : public MoravexCommand::ConsoleChannel
{
public:
    explicit SocketConsoleChannel(std::shared_ptr<Kst::SocketConsole> connection);

    Kst::Console* console() override;
    void send(const std::string& line) override;
    bool isOpen() override;
    // The connection's console, which this channel keeps alive.
    const void* connection() override;
    Kst::OutputCause* cause() override;
    bool isOwnProcess() override;

private:
    std::shared_ptr<Kst::SocketConsole> m_connection;
};
