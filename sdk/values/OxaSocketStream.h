#pragma once

#include "values/OxaStream.h"

#include <vector>

namespace Kst {

class OxaSocket;

// A buffered stream over a connected socket (not owned). Reads refill a buffer of
// the read size; writes collect until the write buffer fills or flush is called.
// The read side and the write side may be used from two threads, each by one.
class OxaSocketStream : public OxaStream
{
public:
    OxaSocketStream(OxaSocket& socket, ULong readBufferSize, ULong writeBufferSize);
    ~OxaSocketStream() override;

    OxaSocketStream(const OxaSocketStream&) = delete;
    OxaSocketStream& operator=(const OxaSocketStream&) = delete;

    // OxaStreamReadException on socket failure or end of stream.
    void readBytes(void* destination, ULong n) override;
    void writeBytes(const void* source, ULong n) override;
    // Sends the buffered bytes; on failure OxaStreamWriteException and the bytes stay.
    void flush() override;

    ULong getPendingWriteBytes() const { return m_writeFill; }

private:
    void refill();

    OxaSocket& m_socket;
    std::vector<UByte> m_readBuffer;
    ULong m_readFill;
    ULong m_readPosition;
    std::vector<UByte> m_writeBuffer;
    ULong m_writeFill;
};

} // namespace Kst
