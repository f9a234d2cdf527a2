#pragma once

#include "support/LoopbackPeer.h"
#include "users/UserTable.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace KstTest {

// What a console sends first on every connection.
inline const std::string ConsoleGreeting = "Oxanet Console\r\n";

// Reads the console's greeting and logs in with "connect USER PASSWORD" (the
// password as the console is to read it, quoted or not). Empty once logged in,
// else what the console sent instead.
inline std::string logInConsole(LoopbackPeer& peer, const std::string& user, const std::string& password)
{
    const std::string greeting = peer.read(ConsoleGreeting.size());
    if (greeting != ConsoleGreeting)
        return "no console greeting: " + greeting;
    peer.send("connect " + user + " " + password + "\r\n");
    const std::string reply = peer.readLine();
    return reply == "connect logged in as " + user + "\n" ? std::string() : "login refused: " + reply;
}

// A connection to the console at the port on 127.0.0.1, logged in;
// std::runtime_error saying what came instead.
inline std::unique_ptr<LoopbackPeer> loggedInConsole(std::uint16_t port, const std::string& user,
                                                     const std::string& password)
{
    auto peer = std::make_unique<LoopbackPeer>(port);
    const std::string failure = logInConsole(*peer, user, password);
    if (!failure.empty())
        throw std::runtime_error(failure);
    return peer;
}

// The same as the built-in user, whose password is its name on a fresh processor.
inline std::unique_ptr<LoopbackPeer> builtInUserConsole(std::uint16_t port)
{
    const std::string user = Kst::UserTable::getBuiltInCredential();
    return loggedInConsole(port, user, user);
}

} // namespace KstTest
