#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kst {

class OxaStream;

enum class WebSocketFrameStatus
{
    // A text frame: its payload or line is ready.
    Complete,
    // More bytes are needed (decoding from a buffer only).
    Incomplete,
    // The closing byte of the two-key form: answer the closing handshake.
    Closing,
    // A frame this console does not take (not text, a 64-bit length, a line over the
    // limit): the connection ends.
    Refused
};

// One final, unmasked RFC 6455 text frame holding the text.
std::string encodeWebSocketFrame(std::string_view text);
// One frame of the two-key form: 0x00, the text, 0xFF.
std::string encodeWebSocketTwoKeyFrame(std::string_view text);

// Decodes the RFC 6455 frame at the front of count bytes. Complete: payload holds the
// unmasked payload and size the frame's length. Incomplete: size is the byte count
// needed before decoding can go on. Refused: see above.
WebSocketFrameStatus decodeWebSocketFrame(const std::uint8_t* bytes, std::size_t count, std::string& payload,
                                          std::size_t& size);
// Reads one RFC 6455 frame: Complete or Refused. Stream failures leave as the stream's.
WebSocketFrameStatus readWebSocketFrame(OxaStream& in, std::string& payload);

// Decodes the two-key frame at the front of count bytes, skipping stray bytes before
// it. Complete: line holds the bytes between 0x00 and 0xFF. Closing: a lone 0xFF. In
// both size is the byte count used up. Incomplete: size is the count of stray bytes
// that can be dropped. Refused: the line would be longer than maxLine.
WebSocketFrameStatus decodeWebSocketTwoKeyFrame(const std::uint8_t* bytes, std::size_t count, std::string& line,
                                                std::size_t& size, std::size_t maxLine);
// Reads up to the next frame of the two-key form, skipping stray bytes: Complete with
// the line between 0x00 and 0xFF, Closing at a lone 0xFF, Refused for a line longer
// than maxLine.
WebSocketFrameStatus readWebSocketTwoKeyFrame(OxaStream& in, std::string& line, std::size_t maxLine);

// Cuts a payload after every line feed: each piece keeps its line end, and a last piece
// without one is a piece too.
std::vector<std::string> splitWebSocketLines(const std::string& payload);

} // namespace Kst
