/*
 * Computes the server side of two WebSocket opening handshakes as plain strings, without doing any
 * I/O. Header lines are parsed into name and value first. A request with a single key is answered
 * with a SHA-1 value in the headers; the two-key form is answered with headers and a separate MD5
 * digest that the caller sends after them.
 */
#include "net/WebSocketHandshake.h"

#include "net/Base64.h"
#include "platform/MD5.h"
#include "platform/SHA1.h"

namespace Kst {

namespace {

// Starts with a space because it is appended directly to the version.
const char* const switching = " 101 WebSocket Protocol Handshake\r\n";

void appendBigEndian(std::string& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>(value >> shift & 0xFF);
}

std::string headerValue(const WebSocketHeaders& headers, const std::string& name)
{
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

} // namespace

bool parseWebSocketHeaderLine(const std::string& line, std::string& name, std::string& value)
{
    if (line.size() < 2)
        return false;
    const std::string text = line.substr(0, line.size() - 2);
    // For "Host: abc\r\n" the name ends at 4 and the value starts at 6, giving "abc". The blank
    // line that ends the headers has no separator and returns false.
    const std::size_t end = text.find_first_of(": ");
    if (end == std::string::npos)
        return false;
    name = text.substr(0, end);
    value = end + 2 < text.size() ? text.substr(end + 2) : std::string();
    return true;
}

std::string webSocketAcceptValue(const std::string& key)
{
    // RFC 6455 fixes this suffix; the client computes the same hash to check the answer.
    const std::string text = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    SHA1 sha;
    sha.addBytes(text.data(), text.size());
    std::uint32_t words[5] = {};
    sha.getDigest(words);
    std::string digest;
    // The raw 20 digest bytes are encoded, not their hex text, which gives 28 Base64 characters.
    for (std::uint32_t word : words)
        appendBigEndian(digest, word);
    return base64Encode(digest);
}

std::string webSocketResponse(const std::string& version, const std::string& acceptValue)
{
    return version + switching + "Upgrade: websocket\r\n" + "Connection: Upgrade\r\n"
           + "Sec-WebSocket-Accept: " + acceptValue + "\r\n\r\n";
}

WebSocketTwoKey readWebSocketTwoKey(const std::string& value)
{
    WebSocketTwoKey key;
    // Digits are joined across whatever lies between them: "1 2 4" gives number 124 and 2 spaces.
    for (char c : value) {
        if (c >= '0' && c <= '9')
            key.number = key.number * 10u + static_cast<std::uint32_t>(c - '0');
        else if (c == ' ')
            ++key.spaces;
    }
    return key;
}

bool webSocketTwoKeyAnswer(const WebSocketTwoKey& key1, const WebSocketTwoKey& key2, const std::string& body,
                           std::string& answer)
{
    // Also keeps the divisions below from dividing by zero.
    if (key1.spaces == 0 || key2.spaces == 0)
        return false;
    std::string challenge;
    // Integer division, written as four bytes: 124 / 2 = 62 becomes 00 00 00 3E.
    appendBigEndian(challenge, key1.number / key1.spaces);
    appendBigEndian(challenge, key2.number / key2.spaces);
    challenge += body;
    MD5 md5;
    md5.addBytes(challenge.data(), challenge.size());
    md5.finish();
    const auto& digest = md5.getDigest();
    answer.assign(digest.begin(), digest.end());
    return true;
}

std::string webSocketTwoKeyResponse(const std::string& version, const std::string& path,
                                    const WebSocketHeaders& headers)
{
    // Nothing is put between Host and path, so path must bring its own leading slash.
    return version + switching + "Upgrade: WebSocket\r\n" + "Connection: Upgrade\r\n"
           + "Sec-WebSocket-Origin: " + headerValue(headers, "Origin") + "\r\n" + "Sec-WebSocket-Location: ws://"
           + headerValue(headers, "Host") + path + "\r\n" + "Sec-WebSocket-Protocol: console\r\n\r\n";
}

} // namespace Kst
