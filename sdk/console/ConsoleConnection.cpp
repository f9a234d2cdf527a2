/*
 * Carries the bytes of one console connection between its socket and the thread that runs its
 * console. Reads collect in m_input until takeInput fetches them, and they pause when too much is
 * unused. Output passes from m_held or m_queued to m_writing, which belongs to the running write
 * and is sent without the mutex. The mutex guards the queues and state flags, while settled
 * callbacks, socket calls and the budget check run after it is released. A connection ends either
 * at once through abort or, through finish, once its remaining output is written.
 */
#include "console/ConsoleConnection.h"

#include "console/ConsoleManager.h"
#include "console/ConsoleServerSettings.h"
#include "console/OutputCause.h"
#include "net/WebSocketFrame.h"

#include <boost/asio/post.hpp>

#if defined(__linux__)
#include <linux/sockios.h>
#include <sys/ioctl.h>
#endif

#include <algorithm>
#include <iostream>
#include <utility>

namespace Kst {

namespace {

// A connection starts reading in small pieces and reads larger ones while a peer sends
// in bulk, so thousands of quiet connections hold little memory.
const std::size_t SmallRead = 4 * 1024;
const std::size_t LargeRead = 64 * 1024;
// Texts up to this size are joined into one piece of output.
const std::size_t PieceBytes = 16 * 1024;
// Pieces handed to the socket in one call; asio takes no more.
const std::size_t MaxWriteBuffers = 64;
// Unused input a connection may hold before it stops reading: enough to find the end
// of the longest line allowed.
const std::size_t InputBound = ConsoleManager::MaxLineBytes + 2 + LargeRead;

// Joining small texts saves buffers per write. A piece of 10 KB takes another 4 KB, but with 8 KB
// more it would pass 16 KB, so a new piece begins. A text of 16 KB or more always gets a piece of
// its own.
void appendPiece(std::vector<std::string>& pieces, std::string_view text)
{
    if (!pieces.empty() && pieces.back().size() + text.size() <= PieceBytes && text.size() < PieceBytes)
        pieces.back().append(text.data(), text.size());
    else
        pieces.emplace_back(text);
}

// Anything but Rfc6455 gets the two-key frame, so a caller must rule out Framing::None first, as
// queue does.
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
    , m_unsent(manager.outputRoom())
    , m_cause(std::make_shared<OutputCause>())
    , m_accepted(Clock::now())
{
    // Writes are tried at once and must never block the I/O thread.
    boost::system::error_code ignored;
    // The error-code overloads keep a peer that is already gone from throwing out of the
    // constructor.
    m_socket.non_blocking(true, ignored);
    const boost::asio::ip::tcp::endpoint peer = m_socket.remote_endpoint(ignored);
    // Kept as text because a closed socket can no longer tell its peer, and logClosed runs after
    // the connection began to close.
    m_peer = peer.address().to_string() + ":" + std::to_string(peer.port());
}

ConsoleConnection::~ConsoleConnection() = default;

void ConsoleConnection::attach(const std::shared_ptr<SocketConsole>& console)
{
    m_console = console;
    // The connection owns the cause, so a shared pointer in the wake function would keep both
    // alive forever. The weak one also makes a late wake harmless once the connection is gone.
    m_cause->setWake([&manager = m_manager, connection = weak_from_this()] {
        if (const std::shared_ptr<ConsoleConnection> alive = connection.lock())
            manager.markReady(alive);
    });
}

// Wraps every asynchronous handler. The shared pointer keeps the connection alive until the
// handler has run, and the handler does nothing once m_serving is false. Since it calls
// shared_from_this, it cannot be used in the constructor.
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

// The buffer must not be resized while a read is under way, so its size is settled before
// startReading is called again. A read error only marks the end of the input; what arrived before
// it can still be taken.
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
            // Counts both the bytes waiting here and those the console took but has not used. At
            // the bound reading stops, and the paused flag tells setHeldInput to start it again.
            more = !m_finishing && m_input.size() + m_heldInput < InputBound;
            m_readPaused = !more && !m_finishing;
        }
    }
    if (!error) {
        // A full buffer: the peer sends in bulk.
        if (bytes == m_readBuffer.size() && m_readBuffer.size() < LargeRead)
            m_readBuffer.resize(LargeRead);
        else if (bytes < SmallRead && m_readBuffer.size() > SmallRead) {
            // Between the two sizes nothing changes, so the buffer does not flip at each read. A
            // full read of 4 KB makes it 64 KB, a later read of 10 KB leaves it so, and one of 300
            // bytes shrinks it back.
            m_readBuffer.resize(SmallRead);
            m_readBuffer.shrink_to_fit();
        }
    }
    // Reading goes on first: handing over to the dispatching thread is the last step.
    if (more)
        startReading();
    m_manager.markReady(shared_from_this());
}

// Adds the new bytes behind what the caller still holds; with nothing held, a swap saves the copy.
// The result says that no more will come, but the bytes handed over by the same call still have to
// be processed. Taking input does not resume a paused read: that is up to setHeldInput.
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

// To be called after takeInput with what is left unused; it is the only place where a paused read
// starts again.
void ConsoleConnection::setHeldInput(std::size_t bytes, bool partial)
{
    // The time of the first partial input is kept until the input is whole, so bytes trickling in
    // do not restart the limit. As 0 stands for no partial input, a clock value of 0 or less is
    // stored as 1.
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
    // Posted rather than called, since the socket and the read buffer are used on the I/O side
    // only.
    if (resume)
        boost::asio::post(m_socket.get_executor(), onIo([this] { startReading(); }));
}

void ConsoleConnection::setLoggedIn(bool loggedIn)
{
    m_loggedIn.store(loggedIn, std::memory_order_relaxed);
    if (loggedIn && stopAwaitingLogin())
        m_manager.loginArrived();
}

// Two separate limits. The one for the login counts from acceptance, not from the last activity,
// and the one for partial input applies to logged-in connections too. Both read atomics and so
// need no mutex.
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
                          // Setting a new time cancels a wait still pending. Its handler then runs
                          // with an error and marks the connection ready as well, so a wake may
                          // come before the delay is over.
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
    // The output cause current on the calling thread, if there is one; the bytes are booked to it
    // so that its maker can learn what became of them.
    OutputCause* const cause = OutputCause::current();
    UnsentOutput::Settled settled;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closing || m_finishing)
            return Queued::Dropped;
        // Framed before the bound is checked, so the bytes of the frame header count as well. Raw
        // texts go out as they are.
        if (!raw && m_framing != Framing::None) {
            frame = framed(text, m_framing);
            bytes = frame;
        }
        const std::size_t pending = m_pendingBytes.load(std::memory_order_relaxed);
        // Reaching a bound closes the connection instead of dropping one text, as a gap would
        // leave the client with an incomplete stream.
        if (m_pendingTexts >= ConsoleManager::MaxQueuedTexts
            || pending + bytes.size() > ConsoleManager::MaxQueuedBytes) {
            closeLocked(settled);
            result = Queued::Dropped;
            closedNow = true;
        } else {
            // A direct text overtakes the texts held back at the moment.
            const bool held = m_holding && !direct;
            appendPiece(held ? m_held : m_queued, bytes);
            ++(held ? m_heldTexts : m_queuedTexts);
            ++m_pendingTexts;
            // A cause not shared by anyone (none a server made) is not counted.
            m_unsent.add(bytes.size(), cause ? cause->weak_from_this().lock() : nullptr, held, Clock::now(),
                         settled);
            m_pendingBytes.store(pending + bytes.size(), std::memory_order_relaxed);
            const auto added = static_cast<long long>(bytes.size());
            overBudget = m_manager.countOutput(added, added);
            // Only the caller that finds no write running or wanted gets NeedsWrite and must see
            // that writeQueued runs. The others rely on that write to pick up their text, so one
            // write serves many texts. Held texts start none.
            if (!held && !m_writeRunning && !m_writeWanted) {
                m_writeWanted = true;
                result = Queued::NeedsWrite;
            }
        }
    }
    // What has settled is gathered under the mutex and run after it, here and in the other
    // methods. The mutex is not recursive, so a callback that came back to this connection would
    // otherwise block.
    settled.run();
    if (closedNow) {
        logClosed("its unsent output reached the bound of " + std::to_string(ConsoleManager::MaxQueuedBytes)
                  + " bytes or " + std::to_string(ConsoleManager::MaxQueuedTexts) + " texts");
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

// Held texts go behind the direct ones queued in the meantime. As with queue, a caller that gets
// NeedsWrite must start the write.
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

// Needs the mutex. The pending bytes and texts stay as they are, because held output was counted
// when it was queued.
void ConsoleConnection::releaseHeldLocked()
{
    for (std::string& piece : m_held)
        appendPiece(m_queued, piece);
    m_held.clear();
    m_queuedTexts += m_heldTexts;
    m_heldTexts = 0;
    m_unsent.releaseHeld();
}

void ConsoleConnection::setFraming(Framing framing)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_framing = framing;
}

// Takes the whole queue as one batch and goes round again for what was queued while it was being
// sent. Returns when nothing is left, when another write is running, or when writeSome has to
// wait, whose handler then carries on.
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
                // The last output of a finished connection is out. Nothing is left to drop or to
                // count, so setting the flag is enough and closeLocked is not needed.
                m_closing = true;
                close = true;
            } else {
                // From here on the batch belongs to the running write alone, which is why it is
                // sent without the mutex. m_writeRunning keeps a second write from touching it.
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
        m_writingAt = 0;
        m_writingOffset = 0;
        if (!writeSome())
            return;
    }
}

// True once the whole batch is sent; false when it waits for the socket or has failed, and then
// the caller must not go on. The position in the batch is kept in members, so that the handler of
// the wait can continue from there.
bool ConsoleConnection::writeSome()
{
    std::vector<boost::asio::const_buffer> buffers;
    for (;;) {
        // Most output fits the socket at once: it is sent right here, and waited for
        // only when the socket takes less. Every byte it takes counts as progress.
        buffers.clear();
        for (std::size_t i = m_writingAt; i < m_writing.size() && buffers.size() < MaxWriteBuffers; ++i) {
            const std::size_t skip = i == m_writingAt ? m_writingOffset : 0;
            buffers.emplace_back(m_writing[i].data() + skip, m_writing[i].size() - skip);
        }
        boost::system::error_code error;
        std::size_t sent = m_socket.write_some(buffers, error);
        if (error == boost::asio::error::would_block) {
            m_socket.async_wait(boost::asio::ip::tcp::socket::wait_write,
                                onIo([this](const boost::system::error_code& failure) {
                                    if (failure)
                                        failWrite();
                                    else if (writeSome())
                                        writeQueued();
                                }));
            return false;
        }
        if (error) {
            failWrite();
            return false;
        }
        m_written += sent;
        std::size_t rest = sent;
        // Steps over every piece sent completely. With pieces of 10, 20 and 30 bytes, 4 already
        // sent and 30 more now, it takes 6 from the first and 20 from the second, and the 4 left
        // over become the offset in the third.
        while (m_writingAt < m_writing.size() && rest >= m_writing[m_writingAt].size() - m_writingOffset) {
            rest -= m_writing[m_writingAt].size() - m_writingOffset;
            m_writingOffset = 0;
            ++m_writingAt;
        }
        m_writingOffset += rest;
        const bool whole = m_writingAt == m_writing.size();
        progress(sent, whole);
        if (whole)
            return true;
    }
}

void ConsoleConnection::progress(std::size_t bytes, bool whole)
{
    bool wake = false;
    UnsentOutput::Settled settled;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (whole) {
            m_writeRunning = false;
            // Texts are joined into pieces, so how many of them a part of the batch held is not
            // known; they are counted off together at its end.
            m_pendingTexts -= m_writingTexts;
        }
        m_pendingBytes.fetch_sub(bytes, std::memory_order_relaxed);
        const Clock::time_point now = Clock::now();
        m_unsent.sent(bytes, now, settled);
        m_drainMovedAt = now;
        // A closing connection's bytes left the live count when it began to close.
        const auto sent = static_cast<long long>(bytes);
        m_manager.countOutput(-sent, m_closing ? 0 : -sent);
        // Works once: the threshold is reset as it fires, and wakeBelowBacklog has to set it anew.
        if (m_wakeBelow != 0 && m_pendingBytes.load(std::memory_order_relaxed) < m_wakeBelow) {
            m_wakeBelow = 0;
            wake = true;
        }
    }
    if (whole)
        clearWriting();
    settled.run();
    if (wake)
        m_manager.markReady(shared_from_this());
}

void ConsoleConnection::failWrite()
{
    bool wake = false;
    UnsentOutput::Settled settled;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_writeRunning = false;
        m_pendingTexts -= m_writingTexts;
        // What the failed write did not send goes with it.
        std::size_t left = 0;
        // Of the current piece only the unsent part counts. With pieces of 10 and 20 bytes and 4
        // of the first sent, 26 are left.
        for (std::size_t i = m_writingAt; i < m_writing.size(); ++i)
            left += m_writing[i].size() - (i == m_writingAt ? m_writingOffset : 0);
        // Taken off before closeLocked is called, which would otherwise take these bytes for those
        // of a write still running and count them off the budget twice.
        m_pendingBytes.fetch_sub(left, std::memory_order_relaxed);
        const auto dropped = static_cast<long long>(left);
        m_manager.countOutput(-dropped, m_closing ? 0 : -dropped);
        if (!m_closing) {
            closeLocked(settled);
            wake = true;
        }
    }
    clearWriting();
    settled.run();
    closeNow();
    if (wake)
        m_manager.markReady(shared_from_this());
}

void ConsoleConnection::clearWriting()
{
    m_writing.clear();
    m_writingTexts = 0;
    m_writingAt = 0;
    m_writingOffset = 0;
}

bool ConsoleConnection::peerTookMore()
{
    // A peer that reads slowly lets the socket take more only once it has read a part of
    // what the system holds for it, which may take seconds; what it read shows first as
    // the socket's own queue getting shorter.
    bool peerTook = false;
#if defined(__linux__)
    int unacknowledged = 0;
    if (m_socket.is_open() && ::ioctl(m_socket.native_handle(), SIOCOUTQ, &unacknowledged) == 0
        && unacknowledged >= 0) {
        // Bytes the socket took less those not yet acknowledged. With 100,000 written and 30,000
        // outstanding the peer has 70,000; if the last call found 60,000, it took more. The
        // minimum keeps the unsigned subtraction from wrapping around.
        const std::uint64_t taken = m_written - std::min<std::uint64_t>(m_written, unacknowledged);
        peerTook = taken > m_peerTook;
        m_peerTook = std::max(m_peerTook, taken);
    }
#endif
    return peerTook;
}

// Acknowledged bytes count as movement even when the socket took nothing new, so a slow reader is
// not treated as stalled. The movement has to be noted before the check, or the check would still
// judge by the old time.
void ConsoleConnection::checkOutputMoving(Clock::time_point now, Clock::duration stallTime)
{
    if (backlog() == 0)
        return;
    const bool peerTook = peerTookMore();
    UnsentOutput::Settled settled;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (peerTook)
            m_unsent.moved(now, settled);
        m_unsent.checkMoving(now, stallTime, settled);
    }
    settled.run();
}

bool ConsoleConnection::isDraining() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_finishing && !m_closing;
}

// Concerns only a connection that finish has ended and that still has output to write. The mutex
// is released before abort, which locks it itself.
void ConsoleConnection::closeIfDrainStalled(Clock::time_point now, Clock::duration stallTime)
{
    const bool peerTook = peerTookMore();
    std::size_t unsent = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_finishing || m_closing)
            return;
        if (peerTook)
            m_drainMovedAt = now;
        if (now - m_drainMovedAt < stallTime)
            return;
        unsent = m_pendingBytes.load(std::memory_order_relaxed);
    }
    abort("it had ended and its unsent output of " + std::to_string(unsent) + " bytes did not move for "
          + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(stallTime).count()) + " ms");
}

// Test and threshold share the mutex with progress, so a write that ends in between cannot be
// missed. If the backlog is already below the threshold, the connection is marked ready at once.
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

// Needs the mutex, and must run at most once per connection: callers check m_closing first. The
// socket is left to the caller, who closes it after unlocking.
void ConsoleConnection::closeLocked(UnsentOutput::Settled& settled)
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
    // With 100 bytes pending, 30 of them queued and 20 held, 50 are dropped and 50 are still being
    // written. The total then falls by 50 but the live count by 100, and progress and failWrite
    // later take the other 50 off the total only.
    const std::size_t writing = m_pendingBytes.fetch_sub(dropped, std::memory_order_relaxed) - dropped;
    // What a running write still holds is freed when that write ends, but it no longer
    // counts against the budget: closing others would not free it sooner.
    m_manager.countOutput(-static_cast<long long>(dropped), -static_cast<long long>(dropped + writing));
    // Nothing of it waits any more for its makers.
    m_unsent.close(settled);
    m_closing = true;
    m_ended = true;
}

void ConsoleConnection::logClosed(std::string_view reason) const
{
    std::cout << "Console server: closed the connection from " + m_peer + ": " + std::string(reason) + "\n"
              << std::flush;
}

// ---- ending ----

void ConsoleConnection::abort(std::string_view reason)
{
    UnsentOutput::Settled settled;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closing)
            return;
        closeLocked(settled);
    }
    settled.run();
    if (!reason.empty())
        logClosed(reason);
    closeSocket();
    m_manager.markReady(shared_from_this());
}

// Takes no more texts but still writes those it has. The stall clock starts now, so
// closeIfDrainStalled gives the rest a full stall time to move.
void ConsoleConnection::finish()
{
    UnsentOutput::Settled settled;
    bool write = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closing || m_finishing)
            return;
        m_finishing = true;
        m_ended = true;
        m_drainMovedAt = Clock::now();
        // Texts held behind a block read go out all the same.
        m_holding = false;
        releaseHeldLocked();
        // Nothing more joins the output: nobody needs room in it or waits for it.
        m_unsent.close(settled);
        // A write already running or wanted will find m_finishing set and close at its end.
        // Otherwise one is posted even with an empty queue, because writeQueued is what closes the
        // connection.
        write = !m_writeRunning && !m_writeWanted;
        m_writeWanted = m_writeWanted || write;
    }
    settled.run();
    // Writes what is left, then closes.
    if (write)
        boost::asio::post(m_socket.get_executor(), onIo([this] { writeQueued(); }));
}

// True from the moment abort, finish or a failure ends the connection, even while its remaining
// output is still being written.
bool ConsoleConnection::hasEnded() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ended;
}

// The socket is closed on the I/O thread only, where reads and writes use it; from any other
// thread the close is posted there.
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
    // Cancelled before the socket is tested, so a pending wait ends even if the socket is already
    // closed. Calling this twice does no harm.
    m_timer.cancel();
    if (!m_socket.is_open())
        return;
    m_socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    m_socket.close(ignored);
}

} // namespace Kst
