/*
 * Builds and parses text frames in two wire forms, one with a length field and one delimited by
 * 0x00 and 0xFF. Each form has an encoder, a decoder for bytes already in a buffer and a reader
 * that pulls from a stream. The length-field reader loops over its buffer decoder, while the
 * two-key reader scans byte by byte on its own. No state is kept between calls, so the caller uses
 * the returned size to manage its buffer.
 */
#include "net/WebSocketFrame.h"

#include "values/OxaStream.h"

#include <algorithm>
#include <cstring>

namespace Kst {

namespace {

// The final-fragment bit 0x80 together with opcode 1, text.
const std::uint8_t finalTextFrame = 0x81;
const std::uint8_t twoKeyStart = 0x00;
const std::uint8_t twoKeyEnd = 0xFF;
const std::size_t shortLengthLimit = 126;
const std::uint8_t sixteenBitLength = 126;
const std::uint8_t sixtyFourBitLength = 127;

} // namespace

std::string encodeWebSocketFrame(std::string_view text)
{
    std::string frame;
    // Ten is the largest header written here: two bytes and a 64-bit length.
    frame.reserve(text.size() + 10);
    frame += static_cast<char>(finalTextFrame);
    const std::uint64_t length = text.size();
    if (length < shortLengthLimit) {
        frame += static_cast<char>(length);
    } else {
        // Lengths from 126 up go into 2 or 8 extra bytes, high byte first. For 300 bytes the
        // marker 126 is followed by 0x01 0x2C; 65536 is the first length to need the 8-byte form.
        const int bytes = length <= 0xFFFF ? 2 : 8;
        frame += static_cast<char>(bytes == 2 ? sixteenBitLength : sixtyFourBitLength);
        for (int i = bytes - 1; i >= 0; --i)
            frame += static_cast<char>(length >> (8 * i) & 0xFF);
    }
    frame += text;
    return frame;
}

// The text is copied unescaped, so it must not contain 0xFF, which would end the frame early.
// Valid UTF-8 never has that byte.
std::string encodeWebSocketTwoKeyFrame(std::string_view text)
{
    std::string frame;
    frame.reserve(text.size() + 2);
    frame += static_cast<char>(twoKeyStart);
    frame += text;
    frame += static_cast<char>(twoKeyEnd);
    return frame;
}

WebSocketFrameStatus decodeWebSocketFrame(const std::uint8_t* bytes, std::size_t count, std::string& payload,
                                          std::size_t& size)
{
    if (count < 2) {
        size = 2;
        return WebSocketFrameStatus::Incomplete;
    }
    // Only text frames with clear reserved bits; the final-fragment bit is not looked at.
    if ((bytes[0] & 0x7F) != 0x01)
        return WebSocketFrameStatus::Refused;
    const bool masked = (bytes[1] & 0x80) != 0;
    std::size_t length = bytes[1] & 0x7F;
    if (length == sixtyFourBitLength)
        return WebSocketFrameStatus::Refused;
    const std::size_t lengthBytes = length == sixteenBitLength ? 2 : 0;
    // A second byte of 0xFE means masked with a 16-bit length, giving a header of 2 + 2 + 4 = 8
    // bytes.
    const std::size_t header = 2 + lengthBytes + (masked ? 4 : 0);
    if (count < header) {
        size = header;
        return WebSocketFrameStatus::Incomplete;
    }
    if (lengthBytes != 0)
        length = std::size_t(bytes[2]) << 8 | bytes[3];
    if (count < header + length) {
        size = header + length;
        return WebSocketFrameStatus::Incomplete;
    }
    const std::uint8_t noMask[4] = {};
    const std::uint8_t* mask = masked ? bytes + 2 + lengthBytes : noMask;
    payload.resize(length);
    for (std::size_t i = 0; i < length; ++i)
        payload[i] = static_cast<char>(bytes[header + i] ^ mask[i % 4]);
    size = header + length;
    return WebSocketFrameStatus::Complete;
}

WebSocketFrameStatus readWebSocketFrame(OxaStream& in, std::string& payload)
{
    std::string frame;
    std::size_t size = 0;
    // Each round asks for exactly the bytes the decoder lacks, so nothing after the frame is taken
    // from the stream. A masked 5-byte payload grows the buffer to 2, then 6, then 11 bytes.
    for (;;) {
        const auto status =
            decodeWebSocketFrame(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size(), payload, size);
        if (status != WebSocketFrameStatus::Incomplete)
            return status;
        const std::size_t have = frame.size();
        frame.resize(size);
        in.readBytes(&frame[have], static_cast<std::uint32_t>(size - have));
    }
}

WebSocketFrameStatus decodeWebSocketTwoKeyFrame(const std::uint8_t* bytes, std::size_t count, std::string& line,
                                                std::size_t& size, std::size_t maxLine)
{
    std::size_t start = 0;
    while (start < count && bytes[start] != twoKeyStart && bytes[start] != twoKeyEnd)
        ++start;
    if (start == count) {
        size = count;
        return WebSocketFrameStatus::Incomplete;
    }
    if (bytes[start] == twoKeyEnd) {
        size = start + 1;
        return WebSocketFrameStatus::Closing;
    }
    const std::uint8_t* first = bytes + start + 1;
    const std::size_t available = count - start - 1;
    // The extra byte leaves room for the terminator: with maxLine 3, three bytes and 0xFF still
    // fit, but four bytes without 0xFF are refused.
    const void* end = std::memchr(first, twoKeyEnd, std::min(available, maxLine + 1));
    if (!end) {
        if (available > maxLine)
            return WebSocketFrameStatus::Refused;
        // The 0x00 is not counted as droppable, because the next call needs it to recognise the
        // frame again.
        size = start;
        return WebSocketFrameStatus::Incomplete;
    }
    const std::size_t length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - first);
    line.assign(reinterpret_cast<const char*>(first), length);
    size = start + 1 + length + 1;
    return WebSocketFrameStatus::Complete;
}

WebSocketFrameStatus readWebSocketTwoKeyFrame(OxaStream& in, std::string& line, std::size_t maxLine)
{
    for (;;) {
        const std::uint8_t first = in.readUByte();
        if (first == twoKeyEnd)
            return WebSocketFrameStatus::Closing;
        if (first != twoKeyStart)
            continue;
        line.clear();
        for (;;) {
            const std::uint8_t byte = in.readUByte();
            if (byte == twoKeyEnd)
                return WebSocketFrameStatus::Complete;
            // Tested after the terminator check and before appending, so a line of exactly maxLine
            // bytes is still accepted.
            if (line.size() == maxLine)
                return WebSocketFrameStatus::Refused;
            line += static_cast<char>(byte);
        }
    }
}

std::vector<std::string> splitWebSocketLines(const std::string& payload)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < payload.size()) {
        const std::size_t end = payload.find('\n', start);
        // "a\nb" gives "a\n" and "b". A payload that ends in a line feed yields no empty last
        // piece, and an empty payload yields none at all.
        const std::size_t next = end == std::string::npos ? payload.size() : end + 1;
        pieces.push_back(payload.substr(start, next - start));
        start = next;
    }
    return pieces;
}

} // namespace Kst
