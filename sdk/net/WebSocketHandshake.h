#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Kst {

// Request headers by exact name; a later header of the same name replaces the earlier.
using WebSocketHeaders = std::map<std::string, std::string>;

// Splits one header line as read, line end included: the last two bytes are cut, the
// name ends at the first ':' or space, the value starts two bytes after it. False for
// a line that holds no header.
bool parseWebSocketHeaderLine(const std::string& line, std::string& name, std::string& value);

// The accept value answering a Sec-WebSocket-Key, taken as received.
std::string webSocketAcceptValue(const std::string& key);
// The whole answer to a request with a Sec-WebSocket-Key.
std::string webSocketResponse(const std::string& version, const std::string& acceptValue);

// One key of the older two-key handshake: its decimal digits read as a number
// (wrapping at 32 bits) and its spaces counted.
struct WebSocketTwoKey
{
    std::uint32_t number = 0;
    std::uint32_t spaces = 0;
};
WebSocketTwoKey readWebSocketTwoKey(const std::string& value);

// The 16 bytes that follow the two-key answer, from both keys and the 8-byte request
// body. False when a key has no space: such a request is refused.
bool webSocketTwoKeyAnswer(const WebSocketTwoKey& key1, const WebSocketTwoKey& key2, const std::string& body,
                           std::string& answer);
// The answer's header part; Origin and Host come from the request, absent ones empty.
std::string webSocketTwoKeyResponse(const std::string& version, const std::string& path,
                                    const WebSocketHeaders& headers);

} // namespace Kst
