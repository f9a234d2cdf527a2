#include "console/ConsoleConnection.h"

#include "console/ConsoleManager.h"
#include "console/ConsoleServerSettings.h"
#include "console/OutputCause.h"
#include "net/WebSocketFrame.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <limits>
#include <utility>

namespace Kst {

namespace {

// A connection starts reading in small pieces and reads larger ones while a peer sends
// in bulk, so thousands of quiet connections hold little memory.
const std::size_t SmallRead = 4 * 1024;
const std::size_t LargeRead = 64 * 1024;
// Texts up to this size are joined into one piece of output.
const std::size_t PieceBytes = 16 * 1024;
// Unused input a connection may hold before it stops reading: enough to find the end
// of the longest line allowed.
const std::size_t InputBound = ConsoleManager::MaxLineBytes + 2 + LargeRead;

void appendPiece(std::vector<std::string>& pieces, std::string_view text)
{
    if (!pieces.empty() && pieces.back().size() + text.size() <= PieceBytes && text.size() < PieceBytes)
        pieces.back().append(text.data(), text.size());
    else
        pieces.emplace_back(text);
}

std::string framed(std::string_view text, ConsoleConnection::Framing framing)
{
    return framing == ConsoleConnection::Framing::Rfc6455 ? encodeWebSocketFrame(text)
                                                          : encodeWebSocketTwoKeyFrame(text);
}

} // namespace

ConsoleConnection::ConsoleConnection(ConsoleManager& manager, boost::asio::ip::tcp::socket socket,
                                     std::shared_ptr<bool> serving)
    : m_manager(manager)
    , m_serving(std::move(serving))
    , m_socket(std::move(socket))
    , m_timer(m_socket.get_executor())
    , m_cause(std::make_shared<OutputCause>())
    , m_accepted(Clock::now())
{
    // Writes are tried at once and must never block the I/O thread.
    boost::system::error_code ignored;
    m_socket.non_blocking(true, ignored);
}

ConsoleConnection::~ConsoleConnection()
{
    // Left only where the server stopped serving: nobody is woken any more.
    for (const CausedBytes& entry : m_caused)
        entry.cause->release(entry.bytes, false);
    for (const CausedBytes& entry : m_heldCaused)
        entry.cause->release(entry.bytes, false);
}

void ConsoleConnection::attach(const std::shared_ptr<SocketConsole>& console)
{
    m_console = console;
    m_cause->setWake([&manager = m_manager, connection = weak_from_this()] {
        if (const std::shared_ptr<ConsoleConnection> alive = connection.lock())
            manager.markReady(alive);
    });
}

template <typename Handler>
auto ConsoleConnection::onIo(Handler handler)
{
    return [self = shared_from_this(), handler = std::move(handler)](auto&&... arguments) mutable {
        if (*self->m_serving)
            handler(std::forward<decltype(arguments)>(arguments)...);
    };
}

// ---- reading ----

void ConsoleConnection::startReading()
{
    if (m_readBuffer.empty())
        m_readBuffer.resize(SmallRead);
    m_socket.async_read_some(
        boost::asio::buffer(m_readBuffer),
        onIo([this](const boost::system::error_code& error, std::size_t bytes) { read(error, bytes); }));
}

void ConsoleConnection::read(const boost::system::error_code& error, std::size_t bytes)
{
    bool more = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closing)
            return;
        if (error) {
            m_inputEnded = true;
        } else {
            m_input.append(m_readBuffer.data(), bytes);
            more = !m_finishing && m_input.size() + m_heldInput < InputBound;
            m_readPaused = !more && !m_finishing;
        }
    }
    if (!error) {
        // A full buffer: the peer sends in bulk.
        if (bytes == m_readBuffer.size() && m_readBuffer.size() < LargeRead)
            m_readBuffer.resize(LargeRead);
        else if (bytes < SmallRead && m_readBuffer.size() > SmallRead) {
            m_readBuffer.resize(SmallRead);
            m_readBuffer.shrink_to_fit();
        }
    }
    // Reading goes on first: handing over to the dispatching thread is the last step.
    if (more)
        startReading();
    m_manager.markReady(shared_from_this());
}

bool ConsoleConnection::takeInput(std::string& input)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (input.empty()) {
        input.swap(m_input);
    } else {
        input += m_input;
        m_input.clear();
    }
    return m_inputEnded;
}

void ConsoleConnection::setHeldInput(std::size_t bytes, bool partial)
{
    if (!partial)
        m_partialSince.store(0, std::memory_order_relaxed);
    else if (m_partialSince.load(std::memory_order_relaxed) == 0)
        m_partialSince.store(std::max<Clock::rep>(1, Clock::now().time_since_epoch().count()),
                             std::memory_order_relaxed);
    bool resume = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_heldInput = bytes;
        if (m_readPaused && !m_closing && !m_finishing && m_input.size() + m_heldInput < InputBound) {
            m_readPaused = false;
            resume = true;
        }
    }
    if (resume)
        boost::asio::post(m_socket.get_executor(), onIo([this] { startReading(); }));
}

void ConsoleConnection::setLoggedIn(bool loggedIn)
{
    m_loggedIn.store(loggedIn, std::memory_order_relaxed);
    if (loggedIn && stopAwaitingLogin())
        m_manager.loginArrived();
}

bool ConsoleConnection::timedOut(Clock::time_point now, const ConsoleServerSettings& settings) const
{
    if (!m_loggedIn.load(std::memory_order_relaxed) && now - m_accepted >= settings.loginTimeout)
        return true;
    const Clock::rep since = m_partialSince.load(std::memory_order_relaxed);
    return since != 0 && now - Clock::time_point(Clock::duration(since)) >= settings.partialInputTimeout;
}

void ConsoleConnection::wakeAfter(std::chrono::milliseconds delay)
{
    boost::asio::post(m_socket.get_executor(), onIo([this, delay] {
                          m_timer.expires_after(delay);
                          m_timer.async_wait(onIo(
                              [this](const boost::system::error_code&) { m_manager.markReady(shared_from_this()); }));
                      }));
}

// ---- writing ----

ConsoleConnection::Queued ConsoleConnection::queue(std::string_view text, bool raw, bool direct)
{
    std::string frame;
    std::string_view bytes = text;
    Queued result = Queued::Waiting;
    bool overBudget = false;
    bool closedNow = false;
    OutputCause* const cause = OutputCause::current();
    Settled settled;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closing || m_finishing)
            return Queued::Dropped;
        if (!raw && m_framing != Framing::None) {
            frame = framed(text, m_framing);
            bytes = frame;
        }
        const std::size_t pending = m_pendingBytes.load(std::memory_order_relaxed);
        if (m_pendingTexts >= ConsoleManager::MaxQueuedTexts
            || pending + bytes.size() > ConsoleManager::MaxQueuedBytes) {
            closeLocked(settled);
            result = Queued::Dropped;
            closedNow = true;
        } else {
            const bool held = m_holding && !direct;
            appendPiece(held ? m_held : m_queued, bytes);
            ++(held ? m_heldTexts : m_queuedTexts);
            ++m_pendingTexts;
            std::uint64_t& end = held ? m_heldEnd : m_queuedEnd;
            end += bytes.size();
            // A cause not shared by anyone (none a server made) is not counted.
            std::shared_ptr<OutputCause> owner = cause ? cause->weak_from_this().lock() : nullptr;
            if (owner) {
                CausedBytes entry{end, bytes.size(), std::move(owner)};
                if (held)
                    m_heldCaused.push_back(std::move(entry));
                else
                    m_caused.push_back(std::move(entry));
                cause->add(bytes.size());
                if (cause != m_cause.get())
                    m_othersBytes += bytes.size();
            }
            if (pending == 0)
                m_progressAt.store(Clock::now().time_since_epoch().count());
            m_pendingBytes.store(pending + bytes.size(), std::memory_order_relaxed);
            updateWaterLocked(settled);
            const auto added = static_cast<long long>(bytes.size());
            overBudget = m_manager.countOutput(added, added);
            if (!held && !m_writeRunning && !m_writeWanted) {
                m_writeWanted = true;
                result = Queued::NeedsWrite;
            }
        }
    }
    settle(settled);
    if (closedNow) {
        closeSocket();
        m_manager.markReady(shared_from_this());
    }
    // Outside the mutex: the budget may close this connection too.
    if (overBudget)
        m_manager.enforceBudget();
    return result;
}

void ConsoleConnection::hold()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holding = true;
}

ConsoleConnection::Queued ConsoleConnection::release()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holding = false;
    if (m_held.empty())
        return Queued::Waiting;
    releaseHeldLocked();
    if (m_writeRunning || m_writeWanted || m_closing)
        return Queued::Waiting;
    m_writeWanted = true;
    return Queued::NeedsWrite;
}

void ConsoleConnection::releaseHeldLocked()
{
    for (std::string& piece : m_held)
        appendPiece(m_queued, piece);
    m_held.clear();
    m_queuedTexts += m_heldTexts;
    m_heldTexts = 0;
    for (CausedBytes& entry : m_heldCaused) {
        entry.end += m_queuedEnd;
        m_caused.push_back(std::move(entry));
    }
    m_heldCaused.clear();
    m_queuedEnd += m_heldEnd;
    m_heldEnd = 0;
}

void ConsoleConnection::setFraming(Framing framing)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_framing = framing;
}

void ConsoleConnection::writeQueued()
{
    for (;;) {
        bool close = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_writeWanted = false;
            if (m_writeRunning || m_closing)
                return;
            if (m_queued.empty()) {
                if (!m_finishing)
                    return;
                m_closing = true;
                close = true;
            } else {
                m_writing.swap(m_queued);
                m_writingTexts = m_queuedTexts;
                m_queuedTexts = 0;
                m_writeRunning = true;
            }
        }
        if (close) {
            closeNow();
            return;
        }
        std::vector<boost::asio::const_buffer> buffers;
        buffers.reserve(m_writing.size());
        m_writingBytes = 0;
        for (const std::string& piece : m_writing) {
            buffers.emplace_back(piece.data(), piece.size());
            m_writingBytes += piece.size();
        }
        // Most output fits the socket at once: it is sent right here, and waited for
        // only when the socket takes less.
        boost::system::error_code error;
        std::size_t sent = m_socket.write_some(buffers, error);
        if (error == boost::asio::error::would_block) {
            error.clear();
            sent = 0;
        }
        if (error || sent == m_writingBytes) {
            const bool failed = static_cast<bool>(error);
            written(error);
            if (failed)
                return;
            continue;
        }
        std::size_t skipped = 0;
        while (sent >= buffers[skipped].size())
            sent -= buffers[skipped++].size();
        buffers.erase(buffers.begin(), buffers.begin() + static_cast<std::ptrdiff_t>(skipped));
        buffers.front() += sent;
        // Each step hands the socket all it takes, not asio's usual 64 KiB.
        const auto whole = [](const boost::system::error_code& failure, std::size_t) -> std::size_t {
            return failure ? 0 : std::numeric_limits<std::size_t>::max();
        };
        boost::asio::async_write(m_socket, buffers, whole,
                                 onIo([this](const boost::system::error_code& failure, std::size_t) {
                                     written(failure);
                                     if (!failure)
                                         writeQueued();
                                 }));
        return;
    }
}

void ConsoleConnection::written(const boost::system::error_code& error)
{
    bool wake = false;
    Settled settled;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_writeRunning = false;
        m_pendingTexts -= m_writingTexts;
        m_pendingBytes.fetch_sub(m_writingBytes, std::memory_order_relaxed);
        m_sentEnd += m_writingBytes;
        m_progressAt.store(Clock::now().time_since_epoch().count());
        takeSentLocked(settled);
        // A closing connection's bytes left the live count when it began to close.
        const auto sent = static_cast<long long>(m_writingBytes);
        m_manager.countOutput(-sent, m_closing ? 0 : -sent);
        if (error && !m_closing) {
            closeLocked(settled);
            wake = true;
        }
        updateWaterLocked(settled);
        if (m_wakeBelow != 0 && m_pendingBytes.load(std::memory_order_relaxed) < m_wakeBelow) {
            m_wakeBelow = 0;
            wake = true;
        }
    }
    m_writing.clear();
    m_writingTexts = 0;
    m_writingBytes = 0;
    settle(settled);
    if (error)
        closeNow();
    if (wake)
        m_manager.markReady(shared_from_this());
}

void ConsoleConnection::takeSentLocked(Settled& settled)
{
    while (!m_caused.empty() && m_caused.front().end <= m_sentEnd) {
        settled.sent.push_back(std::move(m_caused.front()));
        m_caused.pop_front();
    }
}

void ConsoleConnection::updateWaterLocked(Settled& settled)
{
    const std::size_t pending = m_closing ? 0 : m_pendingBytes.load(std::memory_order_relaxed);
    const int level = pending > ConsoleManager::LineWaterBytes ? 2 : pending > ConsoleManager::HighWaterBytes ? 1 : 0;
    const int was = m_waterLevel.exchange(level);
    if (was == level)
        return;
    // A change within the same settling counts from where it began.
    if (settled.fromLevel == settled.toLevel)
        settled.fromLevel = was;
    settled.toLevel = level;
}

void ConsoleConnection::settle(Settled& settled)
{
    for (const CausedBytes& entry : settled.sent) {
        if (entry.cause != m_cause)
            m_othersBytes -= entry.bytes;
        entry.cause->release(entry.bytes);
    }
    if (settled.fromLevel != settled.toLevel)
        m_manager.waterChanged(settled.fromLevel, settled.toLevel);
}

bool ConsoleConnection::holdsAwaitedOutput() const
{
    if (m_othersBytes.load() == 0)
        return false;
    const auto awaited = [this](const CausedBytes& entry) {
        return entry.cause != m_cause && entry.cause->isWaitedOn();
    };
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::any_of(m_caused.begin(), m_caused.end(), awaited)
           || std::any_of(m_heldCaused.begin(), m_heldCaused.end(), awaited);
}

ConsoleConnection::Clock::duration ConsoleConnection::stalledFor(Clock::time_point now) const
{
    if (m_pendingBytes.load(std::memory_order_relaxed) == 0)
        return Clock::duration::zero();
    return now - Clock::time_point(Clock::duration(m_progressAt.load()));
}

void ConsoleConnection::wakeBelowBacklog(std::size_t bytes)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pendingBytes.load(std::memory_order_relaxed) < bytes)
            wake = true;
        else
            m_wakeBelow = bytes;
    }
    if (wake)
        m_manager.markReady(shared_from_this());
}

void ConsoleConnection::closeLocked(Settled& settled)
{
    std::size_t dropped = 0;
    for (const std::vector<std::string>* pieces : {&m_queued, &m_held}) {
        for (const std::string& piece : *pieces)
            dropped += piece.size();
    }
    m_queued.clear();
    m_held.clear();
    m_pendingTexts -= m_queuedTexts + m_heldTexts;
    m_queuedTexts = 0;
    m_heldTexts = 0;
    const std::size_t writing = m_pendingBytes.fetch_sub(dropped, std::memory_order_relaxed) - dropped;
    // What a running write still holds is freed when that write ends, but it no longer
    // counts against the budget: closing others would not free it sooner.
    m_manager.countOutput(-static_cast<long long>(dropped), -static_cast<long long>(dropped + writing));
    // Nothing of it waits any more for its causes.
    for (CausedBytes& entry : m_caused)
        settled.sent.push_back(std::move(entry));
    for (CausedBytes& entry : m_heldCaused)
        settled.sent.push_back(std::move(entry));
    m_caused.clear();
    m_heldCaused.clear();
    m_closing = true;
    m_ended = true;
    updateWaterLocked(settled);
}

// ---- ending ----

void ConsoleConnection::abort()
{
    Settled settled;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closing)
            return;
        closeLocked(settled);
    }
    settle(settled);
    closeSocket();
    m_manager.markReady(shared_from_this());
}

void ConsoleConnection::finish()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closing || m_finishing)
            return;
        m_finishing = true;
        m_ended = true;
        // Texts held behind a block read go out all the same.
        m_holding = false;
        releaseHeldLocked();
        if (m_writeRunning || m_writeWanted)
            return;
        m_writeWanted = true;
    }
    // Writes what is left, then closes.
    boost::asio::post(m_socket.get_executor(), onIo([this] { writeQueued(); }));
}

bool ConsoleConnection::hasEnded() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ended;
}

void ConsoleConnection::closeSocket()
{
    if (m_manager.onIoThread())
        closeNow();
    else
        boost::asio::post(m_socket.get_executor(), onIo([this] { closeNow(); }));
}

void ConsoleConnection::closeNow()
{
    boost::system::error_code ignored;
    m_timer.cancel();
    if (!m_socket.is_open())
        return;
    m_socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    m_socket.close(ignored);
}

} // namespace Kst
