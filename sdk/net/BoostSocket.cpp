/*
 * Makes asynchronous socket operations look blocking. A call takes its direction's call mutex and
 * then the transfer mutex, start launches one operation, and finish sleeps until the completion or
 * close sets done. Locks are taken in the order call mutex, transfer mutex, socket mutex, and
 * close keeps to it by releasing the socket mutex before it touches a transfer.
 */
#include "net/BoostSocket.h"

#include "base/Exceptions.h"

#include <boost/asio/buffer.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>

namespace Kst {

// One direction: its buffer and the result of its operation in flight.
struct BoostSocket::Transfer
{
    // Held for a whole call, so calls in one direction never overlap.
    std::mutex callMutex;
    // Guards the fields below; completions take it to record their result.
    std::mutex mutex;
    std::condition_variable completed;
    std::array<std::uint8_t, bufferSize> buffer{};
    // Number of the latest operation; start and close both raise it, which makes earlier
    // completions stale.
    std::uint64_t operation = 0;
    bool done = false;
    bool error = false;
    std::size_t count = 0;
};

struct BoostSocket::Transfers
{
    Transfer read;
    Transfer write;
};

namespace {

// The completion of operation number `operation`; an older one (from before a time-out)
// finds another number and records nothing.
template <typename Transfer>
auto completion(std::shared_ptr<void> keep, Transfer& transfer, std::uint64_t operation)
{
    // The lambda refers to the transfer by reference, and the shared pointer it carries keeps that
    // memory alive.
    return [keep = std::move(keep), &transfer, operation](const boost::system::error_code& error, std::size_t bytes) {
        std::lock_guard<std::mutex> lock(transfer.mutex);
        if (transfer.operation != operation)
            return;
        transfer.done = true;
        transfer.error = static_cast<bool>(error);
        transfer.count = error ? 0 : bytes;
        transfer.completed.notify_all();
    };
}

} // namespace

BoostSocket::BoostSocket(std::unique_ptr<boost::asio::ip::tcp::socket> socket)
    : m_transfers(std::make_shared<Transfers>())
    , m_timeoutMs(0)
    , m_socket(std::move(socket))
{
}

// Closing wakes blocked calls but does not wait for them, so other threads must have left read and
// write before destruction.
BoostSocket::~BoostSocket()
{
    close();
}

// The caller holds the transfer mutex. The completion needs it too, so it cannot report before
// finish has begun to wait.
template <typename Start>
bool BoostSocket::start(Transfer& transfer, Start startOperation)
{
    ++transfer.operation;
    transfer.done = false;
    transfer.error = false;
    transfer.count = 0;
    std::lock_guard<std::mutex> lock(m_socketMutex);
    if (!m_socket || !m_socket->is_open())
        return false;
    startOperation(completion(m_transfers, transfer, transfer.operation));
    return true;
}

std::size_t BoostSocket::finish(Transfer& transfer, std::unique_lock<std::mutex>& lock)
{
    const std::int32_t timeoutMs = m_timeoutMs.load();
    // The wait tests this flag again after each wake-up, since a condition variable may wake
    // without cause.
    const auto done = [&transfer] { return transfer.done; };
    if (timeoutMs <= 0) {
        transfer.completed.wait(lock, done);
    } else if (!transfer.completed.wait_for(lock, std::chrono::milliseconds(timeoutMs), done)) {
        // close locks both transfer mutexes, this one included, so keeping the lock here would
        // deadlock.
        lock.unlock();
        close();
        throw SocketException();
    }
    if (transfer.error)
        throw SocketException();
    return transfer.count;
}

std::size_t BoostSocket::read(void* destination, std::size_t size)
{
    if (size == 0)
        return 0;
    Transfer& transfer = m_transfers->read;
    std::lock_guard<std::mutex> call(transfer.callMutex);
    // Data lands in the shared buffer rather than in destination, because after a time-out the
    // operation may outlive the caller's memory.
    const std::size_t wanted = std::min(size, bufferSize);
    std::unique_lock<std::mutex> lock(transfer.mutex);
    const bool started = start(transfer, [&](auto onDone) {
        m_socket->async_read_some(boost::asio::buffer(transfer.buffer.data(), wanted), std::move(onDone));
    });
    if (!started)
        throw SocketException();
    // A receive that completes without a byte and without an error is an end too.
    const std::size_t received = std::min(finish(transfer, lock), wanted);
    if (received == 0)
        throw SocketException();
    std::memcpy(destination, transfer.buffer.data(), received);
    return received;
}

// A size of 0 returns without touching the socket. If a later piece fails, earlier bytes may
// already have been sent.
void BoostSocket::write(const void* source, std::size_t size)
{
    Transfer& transfer = m_transfers->write;
    std::lock_guard<std::mutex> call(transfer.callMutex);
    const std::uint8_t* next = static_cast<const std::uint8_t*>(source);
    std::size_t remaining = size;
    while (remaining > 0) {
        // 4500 bytes go out as pieces of 2000, 2000 and 500.
        const std::size_t piece = std::min(remaining, bufferSize);
        std::unique_lock<std::mutex> lock(transfer.mutex);
        std::memcpy(transfer.buffer.data(), next, piece);
        std::size_t sent = 0;
        // One operation may send only part of a piece, so the next starts at the first unsent
        // byte. Each has its own full time-out.
        while (sent < piece) {
            const bool started = start(transfer, [&](auto onDone) {
                m_socket->async_write_some(boost::asio::buffer(transfer.buffer.data() + sent, piece - sent),
                                           std::move(onDone));
            });
            if (!started)
                throw SocketException();
            const std::size_t written = finish(transfer, lock);
            if (written == 0)
                throw SocketException();
            sent += written;
        }
        next += piece;
        remaining -= piece;
    }
}

void BoostSocket::close()
{
    {
        // This scope ends before the loop below, because start locks the transfer first and the
        // socket second; holding both here in reverse could deadlock.
        std::lock_guard<std::mutex> lock(m_socketMutex);
        if (!m_socket || !m_socket->is_open())
            return;
        boost::system::error_code ignored;
        m_socket->shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
        m_socket->close(ignored);
    }
    // A blocked call fails now, not when the I/O thread delivers the abort: that
    // thread may already be stopped. Its late completion finds the call gone.
    for (Transfer* transfer : {&m_transfers->read, &m_transfers->write}) {
        std::lock_guard<std::mutex> lock(transfer->mutex);
        ++transfer->operation;
        transfer->done = true;
        transfer->error = true;
        transfer->count = 0;
        transfer->completed.notify_all();
    }
}

bool BoostSocket::isOpen() const
{
    std::lock_guard<std::mutex> lock(m_socketMutex);
    return m_socket && m_socket->is_open();
}

// finish reads the limit once per wait, so a wait under way keeps its old one. Negative values
// also mean no limit.
void BoostSocket::setTimeout(std::int32_t timeoutMs)
{
    m_timeoutMs = timeoutMs;
}

} // namespace Kst
