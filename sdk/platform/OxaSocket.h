#pragma once

#include <cstddef>

namespace Kst {

// The SDK's socket interface. Implementations report failures, end of stream and
// time-outs by throwing SocketException.
class OxaSocket
{
public:
    virtual ~OxaSocket() = default;
    // Waits for data; answers the number of bytes received (at most size).
    virtual std::size_t read(void* destination, std::size_t size) = 0;
    // Sends the whole buffer.
    virtual void write(const void* source, std::size_t size) = 0;
};

} // namespace Kst
