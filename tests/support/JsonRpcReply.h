#pragma once

#include "support/LoopbackPeer.h"

#include <cstddef>
#include <limits>
#include <string>

namespace KstTest {

// Whether a reply line belongs to the request with this id (its JSON text: 7 or "\"s\"").
inline bool isReplyTo(const std::string& line, const std::string& id)
{
    const std::string own = "\"id\":" + id;
    for (std::size_t at = line.find(own); at != std::string::npos; at = line.find(own, at + 1)) {
        const std::size_t after = at + own.size();
        if (after == line.size() || line[after] == ',' || line[after] == '}')
            return true;
    }
    return false;
}

// Reads to the final reply of the JSON-RPC request with this id: its interim
// replies ("done":false) and any other line are passed over, at most maxLines
// of them. What came last when the connection ends or goes quiet first (then
// without its line end), or when the lines run out.
inline std::string readFinalReply(LoopbackPeer& peer, const std::string& id,
                                  std::size_t maxLines = std::numeric_limits<std::size_t>::max())
{
    std::string line;
    for (std::size_t read = 0; read < maxLines; ++read) {
        line = peer.readLine();
        if (line.empty() || line.back() != '\n')
            return line;
        if (isReplyTo(line, id) && line.find("\"done\":false") == std::string::npos)
            return line;
    }
    return line;
}

// Sends the request (one JSON line) and reads to its final reply.
inline std::string requestFinalReply(LoopbackPeer& peer, const std::string& request, const std::string& id)
{
    peer.send(request + "\r\n");
    return readFinalReply(peer, id);
}

} // namespace KstTest
