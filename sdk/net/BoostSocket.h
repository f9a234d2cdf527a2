#pragma once

#include "net/BoostSocketBase.h"

#include <boost/asio/ip/tcp.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Kst {

// Blocking reads and writes over the asynchronous operations of a connected TCP
// socket. The socket's I/O service must run on another thread, or no call returns.
// One thread may read while another writes. Every failure, end of stream and time-out
// is a SocketException; a time-out also closes the socket.
class BoostSocket : public BoostSocketBase
{
public:
    // Bytes moved per call, through one fixed buffer per direction.
    static constexpr std::size_t bufferSize = 2000;

    explicit BoostSocket(std::unique_ptr<boost::asio::ip::tcp::socket> socket);
    ~BoostSocket() override;

    BoostSocket(const BoostSocket&) = delete;
    BoostSocket& operator=(const BoostSocket&) = delete;

    // Waits for at least one byte; answers at most min(size, bufferSize) bytes.
    std::size_t read(void* destination, std::size_t size) override;
    // Sends every byte, in pieces of at most bufferSize.
    void write(const void* source, std::size_t size) override;
    // Shuts down and closes; harmless on a closed socket.
    void close() override;
    bool isOpen() const override;

    // Limit of each later wait in milliseconds; 0 waits without limit.
    void setTimeout(std::int32_t timeoutMs);

private:
    struct Transfer;
    struct Transfers;

    // Starts one operation on the socket; false when it is closed.
    template <typename Start>
    bool start(Transfer& transfer, Start startOperation);
    // Waits for the operation in flight and answers its byte count.
    std::size_t finish(Transfer& transfer, std::unique_lock<std::mutex>& lock);

    // The completions hold these too, so a late one never touches a destroyed socket.
    std::shared_ptr<Transfers> m_transfers;
    std::atomic<std::int32_t> m_timeoutMs;
    // Every call on the socket object; never held while waiting.
    mutable std::mutex m_socketMutex;
    std::unique_ptr<boost::asio::ip::tcp::socket> m_socket;
};

} // namespace Kst
