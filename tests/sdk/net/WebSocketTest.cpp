/*
 * Exercises Base64, two styles of WebSocket handshake and the frame encoders and decoders behind
 * them. Expected bytes are mostly written as hex text, and masked client frames are built by hand,
 * because the encoder under test sends unmasked ones. Frames go through two kinds of entry point:
 * a buffer decoder that hands back a status and a size, and a stream reader that consumes bytes
 * and throws when the stream ends inside a frame. The two-key tests cover the form in which a text
 * sits between a 00 and an FF byte.
 */
#include "base/Exceptions.h"
#include "net/Base64.h"
#include "net/WebSocketFrame.h"
#include "net/WebSocketHandshake.h"
#include "support/ByteBufferStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kst;

namespace {

// The bytes of a hex text such as "81 7E 00 C8".
std::string hexBytes(const std::string& hex)
{
    const ByteBufferStream stream = ByteBufferStream::fromHex(hex);
    // Built from an iterator pair, so 00 bytes inside the data survive; a conversion from a C
    // string would stop at the first one.
    return std::string(stream.bytes().begin(), stream.bytes().end());
}

ByteBufferStream streamOf(const std::string& text)
{
    ByteBufferStream stream;
    // Pointer and length carry embedded 00 bytes into the stream, which the two-key frames need.
    stream.writeBytes(text.data(), static_cast<ULong>(text.size()));
    return stream;
}

// The meaning of size depends on the status: with Complete it is the length of the decoded frame,
// with Incomplete the total number of bytes the decoder wants to see before it is called again.
WebSocketFrameStatus decode(const std::string& frame, std::string& payload, std::size_t& size)
{
    return decodeWebSocketFrame(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size(), payload, size);
}

// A masked client frame as a browser sends it.
std::string maskedFrame(const std::string& text)
{
    const std::string mask = hexBytes("37 FA 21 3D");
    std::string frame = hexBytes("81");
    // Up to 125 the length shares the second byte with the mask bit 0x80. Above that the byte
    // holds the marker 126 and two bytes follow, high byte first: 300 becomes FE 01 2C. Texts
    // beyond 65535 bytes don't fit this form, because the higher bits of the size are cut off.
    if (text.size() < 126) {
        frame += static_cast<char>(0x80 | text.size());
    } else {
        frame += static_cast<char>(0x80 | 126);
        frame += static_cast<char>(text.size() >> 8);
        frame += static_cast<char>(text.size() & 0xFF);
    }
    frame += mask;
    // The mask repeats after four bytes. XOR with the same mask undoes itself, so the decoder gets
    // the text back by the same operation.
    for (std::size_t i = 0; i < text.size(); ++i)
        frame += static_cast<char>(text[i] ^ mask[i % 4]);
    return frame;
}

TEST(Base64Test, EncodesTheStandardVectors)
{
    // The prefixes of "foobar" run through the three padding cases: one byte left over gives "==",
    // two give "=", none gives no padding. FB FF BF splits into the six-bit values 62, 63, 62, 63,
    // which covers the two characters that are neither letters nor digits.
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {hexBytes("FB FF BF"), "+/+/"},
    };
    for (const auto& v : vectors)
        EXPECT_EQ(v.second, base64Encode(v.first)) << v.first;
    // 20 bytes make seven groups of three, the last one padded, and 7 * 4 = 28 characters.
    EXPECT_EQ(28u, base64Encode(std::string(20, '\x01')).size());
}

TEST(WebSocketHandshakeTest, AnswersTheSampleKey)
{
    EXPECT_EQ("s3pPLMBiTxaQ9kYGzzhZRbK+xOo=", webSocketAcceptValue("dGhlIHNhbXBsZSBub25jZQ=="));
    // The accept value is passed in ready-made, so this pins the layout alone, including the empty
    // line that ends the header block.
    EXPECT_EQ("HTTP/1.1 101 WebSocket Protocol Handshake\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n",
              webSocketResponse("HTTP/1.1", "s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));
}

TEST(WebSocketHandshakeTest, SplitsHeaderLines)
{
    struct Case
    {
        std::string line;
        bool header;
        std::string name;
        std::string value;
    };
    const std::vector<Case> cases = {
        {"Host: example.com\r\n", true, "Host", "example.com"},
        {"Origin:http://x\r\n", true, "Origin", "ttp://x"},
        {"Name value\r\n", true, "Name", "alue"},
        {"Empty:\r\n", true, "Empty", ""},
        {"Empty: \r\n", true, "Empty", ""},
        {"NoSeparator\r\n", false, "", ""},
        {"\n", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        // Fresh strings for each case, so that a result of the previous line can't pass for this
        // one.
        std::string name;
        std::string value;
        EXPECT_EQ(c.header, parseWebSocketHeaderLine(c.line, name, value)) << c.line;
        EXPECT_EQ(c.name, name) << c.line;
        EXPECT_EQ(c.value, value) << c.line;
    }
}

TEST(WebSocketHandshakeTest, ReadsTwoKeyNumbersAndSpaces)
{
    // The number is made of the digits alone, in order: 4, 1, 46546, 0, 1, 5 join to 4146546015.
    // The double space counts as two, which makes five spaces.
    const WebSocketTwoKey key = readWebSocketTwoKey("4 @1  46546xW%0l 1 5");
    EXPECT_EQ(4146546015u, key.number);
    EXPECT_EQ(5u, key.spaces);
    // Too many digits wrap around at 32 bits: 99999999999 - 23 * 4294967296 = 1215752191.
    EXPECT_EQ(1215752191u, readWebSocketTwoKey("99999999999").number);
    EXPECT_EQ(0u, readWebSocketTwoKey("").spaces);
}

TEST(WebSocketHandshakeTest, AnswersTheTwoKeySample)
{
    // Both numbers divide evenly by their spaces, 4146546015 / 5 = 829309203 and 1299853100 / 5 =
    // 259970620. These quotients and the eight extra bytes go into the 16-byte answer.
    std::string answer;
    ASSERT_TRUE(webSocketTwoKeyAnswer(readWebSocketTwoKey("4 @1  46546xW%0l 1 5"),
                                      readWebSocketTwoKey("12998 5 Y3 1  .P00"), "^n:ds[4U", answer));
    EXPECT_EQ("8jKS'y:G*Co,Wxa-", answer);
}

TEST(WebSocketHandshakeTest, RefusesATwoKeyRequestWhoseKeyHasNoSpace)
{
    std::string answer = "untouched";
    // "1 2" gives 12 with one space and is usable, so the refusals below come from the other key,
    // tried in both positions. Without spaces there is nothing to divide by, and the answer must
    // stay as it was.
    const WebSocketTwoKey spaced = readWebSocketTwoKey("1 2");
    EXPECT_FALSE(webSocketTwoKeyAnswer(spaced, readWebSocketTwoKey("12"), "12345678", answer));
    EXPECT_FALSE(webSocketTwoKeyAnswer(readWebSocketTwoKey(""), spaced, "12345678", answer));
    EXPECT_EQ("untouched", answer);
}

TEST(WebSocketHandshakeTest, BuildsTheTwoKeyResponse)
{
    const WebSocketHeaders headers = {{"Host", "example.com"}, {"Origin", "http://example.com"}};
    EXPECT_EQ("HTTP/1.1 101 WebSocket Protocol Handshake\r\nUpgrade: WebSocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Origin: http://example.com\r\nSec-WebSocket-Location: ws://example.com/demo\r\n"
              "Sec-WebSocket-Protocol: console\r\n\r\n",
              webSocketTwoKeyResponse("HTTP/1.1", "/demo", headers));
    EXPECT_EQ("V 101 WebSocket Protocol Handshake\r\nUpgrade: WebSocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Origin: \r\nSec-WebSocket-Location: ws:///\r\nSec-WebSocket-Protocol: console\r\n\r\n",
              webSocketTwoKeyResponse("V", "/", {}));
}

TEST(WebSocketFrameTest, EncodesTheLengthInTheSmallestForm)
{
    struct Case
    {
        std::size_t length;
        std::string header;
    };
    // The lengths sit on both sides of each switch: 125 is the last to fit the second byte, 126
    // the first with two length bytes, 65536 the first with eight.
    const std::vector<Case> cases = {
        {0, hexBytes("81 00")},           {125, hexBytes("81 7D")},
        {126, hexBytes("81 7E 00 7E")},   {200, hexBytes("81 7E 00 C8")},
        {65535, hexBytes("81 7E FF FF")}, {65536, hexBytes("81 7F 00 00 00 00 00 01 00 00")},
    };
    for (const Case& c : cases) {
        const std::string text(c.length, 'r');
        const std::string frame = encodeWebSocketFrame(text);
        EXPECT_EQ(c.header, frame.substr(0, c.header.size())) << c.length;
        // Comparing the whole remainder also shows that the payload is unmasked and that nothing
        // follows it.
        EXPECT_EQ(text, frame.substr(c.header.size())) << c.length;
    }
}

TEST(WebSocketFrameTest, EncodesTheTwoKeyForm)
{
    EXPECT_EQ(hexBytes("00") + "ls\r\n" + hexBytes("FF"), encodeWebSocketTwoKeyFrame("ls\r\n"));
    EXPECT_EQ(hexBytes("00 FF"), encodeWebSocketTwoKeyFrame(""));
}

TEST(WebSocketFrameTest, DecodesAMaskedFrameIntoItsLines)
{
    std::string payload;
    std::size_t size = 0;
    const std::string frame = maskedFrame("ls\nlc");
    // The bytes of "next" belong to whatever follows. The size must stop at the 11 bytes of the
    // frame (2 header, 4 mask, 5 text), so that a caller knows where to go on.
    ASSERT_EQ(WebSocketFrameStatus::Complete, decode(frame + "next", payload, size));
    EXPECT_EQ(frame.size(), size);
    EXPECT_EQ("ls\nlc", payload);
    EXPECT_EQ((std::vector<std::string>{"ls\n", "lc"}), splitWebSocketLines(payload));
}

TEST(WebSocketFrameTest, SplitsPayloadsAfterEveryLineFeed)
{
    // An empty payload gives no line at all, and a line feed at the end doesn't open another,
    // empty line.
    EXPECT_EQ((std::vector<std::string>{}), splitWebSocketLines(""));
    EXPECT_EQ((std::vector<std::string>{"\n", "\n"}), splitWebSocketLines("\n\n"));
    EXPECT_EQ((std::vector<std::string>{"get a\r\n"}), splitWebSocketLines("get a\r\n"));
}

TEST(WebSocketFrameTest, DecodesWhatItEncodes)
{
    // 65535 is the longest text maskedFrame can express, and the decoder refuses the 64-bit form
    // that would come next.
    for (std::size_t length : {0, 1, 125, 126, 127, 200, 65535}) {
        std::string text(length, '\0');
        // The pattern holds zero bytes and bytes above 7F, and its period of 251 shares no factor
        // with the four-byte mask.
        for (std::size_t i = 0; i < length; ++i)
            text[i] = static_cast<char>(i % 251);
        std::string payload;
        std::size_t size = 0;
        ASSERT_EQ(WebSocketFrameStatus::Complete, decode(encodeWebSocketFrame(text), payload, size)) << length;
        EXPECT_EQ(text, payload);
        ASSERT_EQ(WebSocketFrameStatus::Complete, decode(maskedFrame(text), payload, size)) << length;
        EXPECT_EQ(text, payload);
    }
}

TEST(WebSocketFrameTest, AsksForTheBytesItStillNeeds)
{
    const std::string frame = maskedFrame(std::string(300, 'x'));
    std::string payload;
    std::size_t size = 0;
    std::size_t have = 0;
    std::vector<std::size_t> asked;
    // Feeds exactly as many bytes as were asked for: 2 for the fixed start, 8 once the two length
    // bytes and the mask are known to follow, then all 308.
    while (decode(frame.substr(0, have), payload, size) == WebSocketFrameStatus::Incomplete) {
        // Without growth the loop would repeat the same call for ever.
        ASSERT_GT(size, have);
        asked.push_back(size);
        have = size;
    }
    EXPECT_EQ((std::vector<std::size_t>{2, 8, frame.size()}), asked);
    EXPECT_EQ(std::string(300, 'x'), payload);
}

TEST(WebSocketFrameTest, RefusesFramesThatAreNotText)
{
    // "81 FF" ends before its length bytes, yet it must be refused and not reported as incomplete.
    const std::vector<std::string> refused = {
        hexBytes("89 00"), // ping
        hexBytes("8A 00"), // pong
        hexBytes("88 00"), // close
        hexBytes("82 01 00"), // binary
        hexBytes("00 01 41"), // continuation
        hexBytes("C1 01 41"), // reserved bit set
        hexBytes("81 7F 00 00 00 00 00 00 00 01 41"), // 64-bit length
        hexBytes("81 FF"), // masked 64-bit length
    };
    for (const std::string& frame : refused) {
        std::string payload;
        std::size_t size = 0;
        EXPECT_EQ(WebSocketFrameStatus::Refused, decode(frame, payload, size));
        // The stream reader has to refuse "81 FF" from those two bytes as well; reading on would
        // throw at the end of the stream.
        ByteBufferStream in = streamOf(frame);
        EXPECT_EQ(WebSocketFrameStatus::Refused, readWebSocketFrame(in, payload));
    }
}

TEST(WebSocketFrameTest, TakesATextFrameWithoutTheFinalBit)
{
    std::string payload;
    std::size_t size = 0;
    EXPECT_EQ(WebSocketFrameStatus::Complete, decode(hexBytes("01 01 61"), payload, size));
    EXPECT_EQ("a", payload);
}

TEST(WebSocketFrameTest, ReadsFramesFromAStream)
{
    // Two whole frames, one masked and one not, then a lone first byte. The stream reader has no
    // way to ask for more, so the third call throws.
    ByteBufferStream in = streamOf(maskedFrame("get a\n") + encodeWebSocketFrame(std::string(500, 'b')) + "\x81");
    std::string payload;
    ASSERT_EQ(WebSocketFrameStatus::Complete, readWebSocketFrame(in, payload));
    EXPECT_EQ("get a\n", payload);
    ASSERT_EQ(WebSocketFrameStatus::Complete, readWebSocketFrame(in, payload));
    EXPECT_EQ(std::string(500, 'b'), payload);
    EXPECT_THROW(readWebSocketFrame(in, payload), OxaStreamReadException);
}

TEST(WebSocketFrameTest, ReadsTwoKeyFramesFromAStream)
{
    // Bytes before a 00 are skipped, and an FF outside a frame means closing. With the limit of 6,
    // "toolong" is refused for its seventh character.
    ByteBufferStream in = streamOf("junk" + encodeWebSocketTwoKeyFrame("ls\nlc") + encodeWebSocketTwoKeyFrame("")
                                   + hexBytes("FF") + encodeWebSocketTwoKeyFrame("toolong"));
    std::string line;
    ASSERT_EQ(WebSocketFrameStatus::Complete, readWebSocketTwoKeyFrame(in, line, 6));
    EXPECT_EQ("ls\nlc", line);
    ASSERT_EQ(WebSocketFrameStatus::Complete, readWebSocketTwoKeyFrame(in, line, 6));
    EXPECT_EQ("", line);
    EXPECT_EQ(WebSocketFrameStatus::Closing, readWebSocketTwoKeyFrame(in, line, 6));
    EXPECT_EQ(WebSocketFrameStatus::Refused, readWebSocketTwoKeyFrame(in, line, 6));
    ByteBufferStream unterminated = streamOf(hexBytes("00 61"));
    EXPECT_THROW(readWebSocketTwoKeyFrame(unterminated, line, 6), OxaStreamReadException);
}

TEST(WebSocketFrameTest, DecodesTwoKeyFramesFromABuffer)
{
    struct Case
    {
        std::string bytes;
        WebSocketFrameStatus status;
        std::size_t size;
        std::string line;
    };
    // For Complete and Closing the size counts the bytes used up, stray ones included: "junk" plus
    // 00 FF makes 6. For Incomplete it counts what may be thrown away, so it stops before a 00
    // that has begun a frame. Six characters still fit the limit, while the seventh is refused
    // without waiting for the FF.
    const std::vector<Case> cases = {
        {encodeWebSocketTwoKeyFrame("ls\nlc"), WebSocketFrameStatus::Complete, 7, "ls\nlc"},
        {"junk" + encodeWebSocketTwoKeyFrame(""), WebSocketFrameStatus::Complete, 6, ""},
        {"xy" + hexBytes("FF") + "rest", WebSocketFrameStatus::Closing, 3, ""},
        // Stray bytes may go; a frame begun waits for its end.
        {"junk", WebSocketFrameStatus::Incomplete, 4, ""},
        {"ab" + hexBytes("00") + "ls", WebSocketFrameStatus::Incomplete, 2, ""},
        {hexBytes("00") + "sixsix", WebSocketFrameStatus::Incomplete, 0, ""},
        {encodeWebSocketTwoKeyFrame("sixsix"), WebSocketFrameStatus::Complete, 8, "sixsix"},
        {hexBytes("00") + "toolong", WebSocketFrameStatus::Refused, 0, ""},
    };
    for (const Case& c : cases) {
        std::string line;
        std::size_t size = 0;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
        EXPECT_EQ(c.status, decodeWebSocketTwoKeyFrame(bytes, c.bytes.size(), line, size, 6)) << c.bytes;
        // After a refusal the size is left unchecked; the 0 in that row is a filler.
        if (c.status != WebSocketFrameStatus::Refused) {
            EXPECT_EQ(c.size, size) << c.bytes;
        }
        if (c.status == WebSocketFrameStatus::Complete) {
            EXPECT_EQ(c.line, line) << c.bytes;
        }
    }
}

} // namespace
