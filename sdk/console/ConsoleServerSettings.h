#pragma once

#include <chrono>
#include <cstddef>

namespace Kst {

// What the console server allows, over and above the fixed bounds of ConsoleManager.
struct ConsoleServerSettings
{
    // Connections served at once; a further one gets the greeting and is closed. The
    // server takes fewer when the process's file limit would not hold them.
    std::size_t maxConnections = 4096;
    // Of those, connections that have not logged in yet: when they hold this many, a new
    // connection closes the oldest of them, so a peer that opens connections and never
    // logs in cannot keep the clients that do log in out.
    std::size_t maxAwaitingLogin = 1024;
    // All connections' unsent output together; over it the connection with the largest
    // backlog is closed first.
    std::size_t outputBudget = 256 * 1024 * 1024;
    // A connection that needs a login and has none this long after it was accepted is
    // closed; so is one that holds an unfinished line (or frame, or block piece) this long.
    std::chrono::milliseconds loginTimeout{60000};
    std::chrono::milliseconds partialInputTimeout{30000};
    // A connection whose unsent output the socket has not taken a byte of for this long
    // is no longer waited for: what other connections made there no longer paces them,
    // and lines and replies no longer wait for room in it. It is closed once its output
    // reaches its bound, and waited for again as soon as its output moves.
    std::chrono::milliseconds outputStallTime{1000};
};

} // namespace Kst
