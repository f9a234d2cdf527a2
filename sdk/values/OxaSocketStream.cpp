/*
 * Buffers both directions of a socket. Reads are served from a buffer that refill loads when it is
 * used up; writes gather in a second buffer that flush sends. The two sides share no fields of
 * this class except the socket reference. Socket errors are turned into the stream's own read and
 * write exceptions.
 */
#include "values/OxaSocketStream.h"

#include "base/Exceptions.h"
#include "platform/OxaSocket.h"

#include <algorithm>
#include <cstring>

namespace Kst {

// Each buffer gets at least one byte. With a write buffer of size 0, writeBytes would never find
// room and would loop forever.
OxaSocketStream::OxaSocketStream(OxaSocket& socket, ULong readBufferSize, ULong writeBufferSize)
    : m_socket(socket)
    , m_readBuffer(std::max<ULong>(readBufferSize, 1))
    , m_readFill(0)
    , m_readPosition(0)
    , m_writeBuffer(std::max<ULong>(writeBufferSize, 1))
    , m_writeFill(0)
{
}

// Nothing is sent here, so the owner must call flush before destruction to deliver pending bytes.
OxaSocketStream::~OxaSocketStream() = default;

void OxaSocketStream::refill()
{
    std::size_t received = 0;
    try {
        received = m_socket.read(m_readBuffer.data(), m_readBuffer.size());
    } catch (const SocketException&) {
        throw OxaStreamReadException();
    }
    // A socket that delivers nothing has reached its end; retrying would spin.
    if (received == 0)
        throw OxaStreamReadException();
    // Limited to the buffer size, so that readBytes cannot run past the buffer's end.
    m_readFill = static_cast<ULong>(std::min(received, m_readBuffer.size()));
    m_readPosition = 0;
}

// Loops until n bytes are there: a request for 10 with 4 buffered copies 4, refills, and goes on.
// If refill throws, the bytes already copied have been consumed from the stream.
void OxaSocketStream::readBytes(void* destination, ULong n)
{
    ULong copied = 0;
    while (copied < n) {
        if (m_readPosition >= m_readFill)
            refill();
        const ULong chunk = std::min(m_readFill - m_readPosition, n - copied);
        std::memcpy(static_cast<UByte*>(destination) + copied, m_readBuffer.data() + m_readPosition, chunk);
        m_readPosition += chunk;
        copied += chunk;
    }
}

void OxaSocketStream::writeBytes(const void* source, ULong n)
{
    ULong taken = 0;
    while (taken < n) {
        // The buffer is full on entry only if an earlier flush failed and kept its bytes, so
        // sending is tried again before more is taken.
        if (m_writeFill == m_writeBuffer.size())
            flush();
        const ULong room = static_cast<ULong>(m_writeBuffer.size()) - m_writeFill;
        const ULong chunk = std::min(room, n - taken);
        std::memcpy(m_writeBuffer.data() + m_writeFill, static_cast<const UByte*>(source) + taken, chunk);
        m_writeFill += chunk;
        taken += chunk;
        // Sends as soon as the buffer is full, without waiting for the next write.
        if (m_writeFill == m_writeBuffer.size())
            flush();
    }
}

void OxaSocketStream::flush()
{
    if (m_writeFill == 0)
        return;
    try {
        m_socket.write(m_writeBuffer.data(), m_writeFill);
    } catch (const SocketException&) {
        throw OxaStreamWriteException();
    }
    // Reset only after the socket took the bytes; a failed write skips this and leaves them for
    // another flush.
    m_writeFill = 0;
}

} // namespace Kst
