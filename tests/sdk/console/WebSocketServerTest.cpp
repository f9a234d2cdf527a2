/*
 * Drives a console server in its WebSocket mode over a loopback connection, checking the bytes of
 * the handshake, the framing of lines and replies, and the input that ends a connection. A test
 * starts the server, which also connects the peer, then completes a handshake before sending
 * frames; the tests of bad requests stop short of that. Both the masked framing and the older
 * two-key one are covered. Lines reach either a recording callback or the real console, and the
 * fixture's record shows which lines were run.
 */
#include "ServerFixture.h"

#include <cstdint>
#include <string>

using namespace Kst;
using KstTest::LoopbackPeer;

namespace {

class WebSocketServerTest : public KstTest::ServerFixture
{
protected:
    void startWebSocketServer(ConsoleManager::LineCallback callback = {})
    {
        // The first false turns text mode off, which selects WebSocket. An empty callback makes
        // startServer fall back to modelLine(), the real console. The peer is made directly rather
        // than with connect(), because that waits for a greeting this mode doesn't send.
        startServer(false, false, callback);
        peer = std::make_unique<LoopbackPeer>(manager->getPort());
    }

    // Sends the request with the sample key and reads the whole answer.
    std::string handshake()
    {
        peer->send("GET /console HTTP/1.1\r\n"
                   "Host: localhost\r\n"
                   "Upgrade: websocket\r\n"
                   "Connection: Upgrade\r\n"
                   "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                   "Sec-WebSocket-Version: 13\r\n"
                   "\r\n");
        return peer->readUntil("\r\n\r\n");
    }

    // A masked client frame.
    static std::string frame(std::uint8_t first, const std::string& payload)
    {
        const std::string mask = "\x11\x22\x33\x44";
        std::string bytes(1, static_cast<char>(first));
        // The high bit marks the payload as masked and the low seven bits hold its length, so a
        // payload may have at most 125 bytes: 126 and 127 announce a longer length field, which is
        // not written here. The five bytes of "ls\nlc" give 0x85.
        bytes += static_cast<char>(0x80 | payload.size());
        bytes += mask;
        for (std::size_t i = 0; i < payload.size(); ++i)
            bytes += static_cast<char>(payload[i] ^ mask[i % 4]);
        return bytes;
    }

    // One server frame: its first byte and its payload.
    std::pair<std::uint8_t, std::string> readFrame()
    {
        const std::string head = peer->read(2);
        // A connection that closed early yields a zero first byte and no payload, so the caller's
        // comparison fails instead of this code reading past the end.
        if (head.size() < 2)
            return {0, ""};
        std::size_t length = static_cast<std::uint8_t>(head[1]) & 0x7F;
        if (length == 126) {
            const std::string extended = peer->read(2);
            // The longer length is sent high byte first: 0x00 0xC8 is 0 * 256 + 200 = 200.
            length = static_cast<std::uint8_t>(extended[0]) * 256u + static_cast<std::uint8_t>(extended[1]);
        }
        return {static_cast<std::uint8_t>(head[0]), peer->read(length)};
    }

    // Destroyed before the base class destructor stops the server, so the client side closes
    // first.
    std::unique_ptr<LoopbackPeer> peer;
};
KST_IN_BOTH_ARRANGEMENTS(WebSocketServerTest);

TEST_P(WebSocketServerTest, AnswersTheSampleKeyWithoutAGreeting)
{
    startWebSocketServer();
    EXPECT_EQ("HTTP/1.1 101 WebSocket Protocol Handshake\r\n"
              "Upgrade: websocket\r\n"
              "Connection: Upgrade\r\n"
              "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"
              "\r\n",
              handshake());
}

// One frame may hold several lines, and the end of the frame also ends a line: "lc" arrives
// without a newline. Each line gets its own reply in a final text frame, 0x81. The callback
// records before it answers, so after both replies the record is complete.
TEST_P(WebSocketServerTest, RunsEachLineOfAMaskedFrameAndFramesEachReply)
{
    startWebSocketServer(recordingLine());
    handshake();
    peer->send(frame(0x81, "ls\nlc"));
    for (int i = 0; i < 2; ++i) {
        const auto reply = readFrame();
        EXPECT_EQ(0x81, reply.first);
        EXPECT_EQ("ok\n", reply.second);
    }
    EXPECT_EQ((std::vector<std::string>{"ls\n", "lc"}), record.taken());
}

// Reads the raw header rather than using readFrame(), which would hide how the length was written.
// The explicit size of 4 keeps the zero byte in the expected string.
TEST_P(WebSocketServerTest, FramesALongReplyWithTheTwoByteLength)
{
    startWebSocketServer([](Console&, std::string& line) { line = std::string(200, 'r'); });
    handshake();
    peer->send(frame(0x81, "get\n"));
    const std::string head = peer->read(4);
    EXPECT_EQ(std::string("\x81\x7E\x00\xC8", 4), head);
    EXPECT_EQ(std::string(200, 'r'), peer->read(200));
}

TEST_P(WebSocketServerTest, RunsTheConsoleAndEndsOnExit)
{
    startWebSocketServer();
    handshake();
    peer->send(frame(0x81, "lc\n"));
    EXPECT_EQ("lc \"\\\\\"\n\tNode\n\tPreset\nendlc\n", readFrame().second);
    peer->send(frame(0x81, "exit\n"));
    EXPECT_EQ("bye", readFrame().second);
    EXPECT_TRUE(peer->closedByServer());
    EXPECT_TRUE(waitForConnections(0));
}

// Ping, binary and close frames end the connection without an answer. The last entry gives a
// length of 1 in the 64-bit form, so it is the form that is refused, not the size. Each frame
// needs a new connection and handshake because the one before it has ended.
TEST_P(WebSocketServerTest, EndsTheConnectionOnFramesItDoesNotTake)
{
    const std::vector<std::string> refused = {
        frame(0x89, "ping"),
        frame(0x82, "binary"),
        frame(0x88, ""),
        // A 64-bit length.
        std::string("\x81\xFF\x00\x00\x00\x00\x00\x00\x00\x01", 10),
    };
    startWebSocketServer(recordingLine());
    for (const std::string& bytes : refused) {
        peer = std::make_unique<LoopbackPeer>(manager->getPort());
        handshake();
        peer->send(bytes);
        EXPECT_TRUE(peer->closedByServer());
    }
    EXPECT_TRUE(record.taken().empty());
    EXPECT_TRUE(waitForConnections(0));
}

TEST_P(WebSocketServerTest, EndsARequestLineThatIsNotThreeWords)
{
    startWebSocketServer();
    peer->send("GET /console\r\n");
    EXPECT_TRUE(peer->closedByServer());
}

// The blank line that ends a head is never sent, so only the bound can close the connection. Each
// header is 1012 bytes, and the loop goes on until the total is past MaxLineBytes.
TEST_P(WebSocketServerTest, EndsARequestHeadOverTheLineBound)
{
    startWebSocketServer();
    peer->send("GET /console HTTP/1.1\r\n");
    const std::string header = "X-Filler: " + std::string(1000, 'f') + "\r\n";
    for (std::size_t sent = 0; sent <= ConsoleManager::MaxLineBytes; sent += header.size())
        peer->send(header);
    EXPECT_TRUE(peer->closedByServer());
}

const char* const TwoKeyRequest = "GET /demo HTTP/1.1\r\n"
                                  "Host: example.com\r\n"
                                  "Connection: Upgrade\r\n"
                                  "Sec-WebSocket-Key2: 12998 5 Y3 1  .P00\r\n"
                                  "Sec-WebSocket-Protocol: sample\r\n"
                                  "Upgrade: WebSocket\r\n"
                                  "Sec-WebSocket-Key1: 4 @1  46546xW%0l 1 5\r\n"
                                  "Origin: http://example.com\r\n"
                                  "\r\n"
                                  "^n:ds[4U";

// Each key's digits form a number that is divided by its count of spaces: Key1 gives 4146546015 /
// 5 = 829309203. The 16 bytes after the head are the MD5 digest of both results and the eight
// bytes that follow the request's blank line.
TEST_P(WebSocketServerTest, AnswersTheTwoKeySampleAndFramesLinesWithZeroAndFF)
{
    startWebSocketServer(recordingLine());
    peer->send(TwoKeyRequest);
    EXPECT_EQ("HTTP/1.1 101 WebSocket Protocol Handshake\r\n"
              "Upgrade: WebSocket\r\n"
              "Connection: Upgrade\r\n"
              "Sec-WebSocket-Origin: http://example.com\r\n"
              "Sec-WebSocket-Location: ws://example.com/demo\r\n"
              "Sec-WebSocket-Protocol: console\r\n"
              "\r\n",
              peer->readUntil("\r\n\r\n"));
    EXPECT_EQ("8jKS'y:G*Co,Wxa-", peer->read(16));
    // Unlike a masked frame, the text between 0x00 and 0xFF is handed over as one line, inner
    // newline included.
    peer->send(std::string("\x00ls\nlc\xFF", 7));
    EXPECT_EQ(std::string("\x00ok\n\xFF", 5), peer->read(5));
    EXPECT_EQ((std::vector<std::string>{"ls\nlc"}), record.taken());
    // The closing handshake: 0xFF answered, one more byte read, then 0x00.
    peer->send("\xFF");
    EXPECT_EQ("\xFF", peer->read(1));
    peer->send(std::string(1, '\0'));
    EXPECT_EQ(std::string(1, '\0'), peer->read(1));
    EXPECT_TRUE(peer->closedByServer());
}

// The count of spaces is the divisor, so a key without any can't be answered. Key2 is valid and
// the eight body bytes are there, leaving Key1 as the only reason to refuse.
TEST_P(WebSocketServerTest, RefusesATwoKeyRequestWhoseKeyHasNoSpace)
{
    startWebSocketServer(recordingLine());
    peer->send("GET /demo HTTP/1.1\r\n"
               "Sec-WebSocket-Key1: 12345\r\n"
               "Sec-WebSocket-Key2: 1 2\r\n"
               "\r\n"
               "12345678");
    EXPECT_TRUE(peer->closedByServer());
    EXPECT_TRUE(record.taken().empty());
}

} // namespace
