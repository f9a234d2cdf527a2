// WebSocket frames of both forms from arbitrary bytes: every frame is taken, asked to
// wait for more or refused, without crashing or reading past the bytes it was given.
#include "net/WebSocketFrame.h"
#include "values/OxaMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace {

void decodeAll(const std::uint8_t* data, std::size_t size)
{
    std::string payload;
    while (size > 0) {
        std::size_t frameSize = 0;
        // A copy of exactly the bytes left, so reading past them is caught.
        const std::vector<std::uint8_t> rest(data, data + size);
        if (Kst::decodeWebSocketFrame(rest.data(), rest.size(), payload, frameSize)
            != Kst::WebSocketFrameStatus::Complete)
            return;
        Kst::splitWebSocketLines(payload);
        data += frameSize;
        size -= frameSize;
    }
}

template <typename Read>
void readAll(const std::uint8_t* data, std::size_t size, Read read)
{
    Kst::OxaMemoryStream stream(static_cast<Kst::ULong>(size));
    stream.writeBytes(data, static_cast<Kst::ULong>(size));
    std::string text;
    try {
        while (read(stream, text) == Kst::WebSocketFrameStatus::Complete) {}
    } catch (const std::exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    decodeAll(data, size);
    readAll(data, size, [](Kst::OxaStream& in, std::string& text) { return Kst::readWebSocketFrame(in, text); });
    readAll(data, size,
            [](Kst::OxaStream& in, std::string& text) { return Kst::readWebSocketTwoKeyFrame(in, text, 64 * 1024); });
    return 0;
}
