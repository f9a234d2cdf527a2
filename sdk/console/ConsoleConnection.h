#pragma once

#include "console/UnsentOutput.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Kst {

class ConsoleManager;
class OutputCause;
class SocketConsole;
struct ConsoleServerSettings;

// The socket side of one console connection, driven by asynchronous reads and writes on
// the server's I/O service. It collects what arrives for its console, which takes it on
// the dispatching thread, and sends what the console queued, every piece queued since the
// last write in one gathered write. Both sides meet under the connection's mutex. The
// completions in flight hold it, so it may outlive its console; it never calls the
// console, and nothing of it runs once the server has stopped serving.
class ConsoleConnection : public std::enable_shared_from_this<ConsoleConnection>
{
public:
    using Clock = std::chrono::steady_clock;

    enum class Framing
    {
        None,
        Rfc6455,
        TwoKey
    };

    // What queue() did.
    enum class Queued
    {
        // Nothing more goes out: the connection is closing (or was just closed by a bound).
        Dropped,
        // Goes out with a write already running or already asked for.
        Waiting,
        // The connection needs a write: the caller arranges one.
        NeedsWrite
    };

    // serving is the server's flag, false once it stopped: completions then do nothing.
    ConsoleConnection(ConsoleManager& manager, boost::asio::ip::tcp::socket socket, std::shared_ptr<bool> serving);
    ~ConsoleConnection();

    ConsoleConnection(const ConsoleConnection&) = delete;
    ConsoleConnection& operator=(const ConsoleConnection&) = delete;

    // Set once, before reading starts; read on the dispatching thread.
    void attach(const std::shared_ptr<SocketConsole>& console);
    std::shared_ptr<SocketConsole> console() const { return m_console.lock(); }

    // ---- I/O thread ----
    void startReading();
    // Starts a write of everything queued, unless one runs; closes the socket once the
    // output is sent after finish().
    void writeQueued();
    // Whether a login or an unfinished input has outlasted its setting.
    bool timedOut(Clock::time_point now, const ConsoleServerSettings& settings) const;
    // Closes the socket now, dropping nothing and telling nobody: the server stops.
    void closeNow();

    // ---- any thread ----
    // Counted by the server as waiting for its first login, until it logs in or
    // stopAwaitingLogin() is called; true for the one call that ends the wait.
    void awaitLogin() { m_awaitingLogin.store(true, std::memory_order_relaxed); }
    bool stopAwaitingLogin() { return m_awaitingLogin.exchange(false); }
    bool isAwaitingLogin() const { return m_awaitingLogin.load(std::memory_order_relaxed); }

    // ---- any thread ----
    // Arms the connection's timer; when it expires the console is given its turn again.
    void wakeAfter(std::chrono::milliseconds delay);
    // Queues a text for sending, in a frame of the connection's framing unless raw. Over
    // the connection's bounds the connection is closed. While held, texts wait behind
    // the ones queued with direct.
    Queued queue(std::string_view text, bool raw, bool direct = false);
    // Stops sending texts queued without direct until release().
    void hold();
    Queued release();
    void setFraming(Framing framing);
    // Drops the unsent output and closes the socket (on the I/O thread); the console
    // is given its turn to end. A reason is logged with the peer's address.
    void abort(std::string_view reason = {});
    // Reads nothing more; closes the socket once what is queued has been sent. Later
    // texts are dropped.
    void finish();
    // Unsent output bytes, queued or being written.
    std::size_t backlog() const { return m_pendingBytes.load(std::memory_order_relaxed); }
    // Whether it ended: writing failed, a bound or time closed it, or finish() or
    // abort() was called. The end of the peer's input is told by takeInput().
    bool hasEnded() const;
    // What this connection's lines and requests made, in its own output and in other
    // connections', that is still unsent; once it falls below what it was asked to
    // wait for, the console is given its turn.
    OutputCause& cause() const { return *m_cause; }
    // How full its output is for the marks of the server's OutputRoom (Low while it
    // does not move).
    OutputRoom::Level outputLevel() const { return m_unsent.level(); }
    // On the sweep (I/O thread): output that neither the socket nor the peer took any
    // of for the stall time is no longer waited for.
    void checkOutputMoving(Clock::time_point now, Clock::duration stallTime);
    // It ended (finish()) and still sends what it queued before; not closed yet.
    bool isDraining() const;
    // On the sweep (I/O thread): a draining connection whose output neither the socket
    // nor the peer took any of for the stall time (counted from its end at the earliest)
    // is closed, the reason logged.
    void closeIfDrainStalled(Clock::time_point now, Clock::duration stallTime);

    // ---- dispatching thread ----
    // Appends what arrived since the last call; true once the peer's input has ended.
    bool takeInput(std::string& input);
    // The console holds unused bytes of what it took (they count against the input
    // bound); partial: they are an unfinished input.
    void setHeldInput(std::size_t bytes, bool partial);
    // The first login ends the wait the server counts (see awaitLogin()).
    void setLoggedIn(bool loggedIn);
    // With backlog() below this, a console pumping a block read is given its turn.
    void wakeBelowBacklog(std::size_t bytes);

    // Guarded by the manager's ready mutex: the connection waits for its console's turn.
    bool queuedReady = false;

private:
    template <typename Handler>
    auto onIo(Handler handler);
    void read(const boost::system::error_code& error, std::size_t bytes);
    // Writes what the socket takes of the batch being written, as often as it takes
    // some; true once the whole batch went.
    bool writeSome();
    // The socket took bytes of the batch being written; whole: the rest of it.
    void progress(std::size_t bytes, bool whole);
    // Writing failed: the connection closes.
    void failWrite();
    // The batch being written is done with.
    void clearWriting();
    // With the mutex held: drops the unsent output, counts it off and closes.
    void closeLocked(UnsentOutput::Settled& settled);
    void releaseHeldLocked();
    void logClosed(std::string_view reason) const;
    // I/O thread: whether the peer took bytes the socket held since the last look.
    bool peerTookMore();
    // Closes the socket on the I/O thread, at once when called there.
    void closeSocket();

    ConsoleManager& m_manager;
    std::shared_ptr<bool> m_serving;
    std::weak_ptr<SocketConsole> m_console;

    // I/O thread only.
    boost::asio::ip::tcp::socket m_socket;
    boost::asio::steady_timer m_timer;
    std::vector<char> m_readBuffer;
    std::vector<std::string> m_writing;
    std::size_t m_writingTexts = 0;
    // Where the unsent rest of m_writing begins: its piece and the offset in it.
    std::size_t m_writingAt = 0;
    std::size_t m_writingOffset = 0;
    // Bytes the socket took in all, and of those the peer's side has taken.
    std::uint64_t m_written = 0;
    std::uint64_t m_peerTook = 0;
    // The peer's address, for the log.
    std::string m_peer;

    mutable std::mutex m_mutex;
    std::string m_input;
    bool m_inputEnded = false;
    std::size_t m_heldInput = 0;
    bool m_readPaused = false;
    // Queued texts, small ones joined into pieces.
    std::vector<std::string> m_queued;
    // Texts that wait behind the direct ones while held.
    std::vector<std::string> m_held;
    bool m_holding = false;
    std::size_t m_queuedTexts = 0;
    std::size_t m_heldTexts = 0;
    std::size_t m_pendingTexts = 0;
    bool m_writeRunning = false;
    // Someone arranges a write of the queue.
    bool m_writeWanted = false;
    bool m_finishing = false;
    // When the output of a finishing connection last moved, or when it finished.
    Clock::time_point m_drainMovedAt;
    bool m_closing = false;
    bool m_ended = false;
    Framing m_framing = Framing::None;
    std::size_t m_wakeBelow = 0;
    // What others wait for in the output.
    UnsentOutput m_unsent;

    std::atomic<std::size_t> m_pendingBytes{0};
    std::shared_ptr<OutputCause> m_cause;
    const Clock::time_point m_accepted;
    std::atomic<bool> m_loggedIn{false};
    std::atomic<bool> m_awaitingLogin{false};
    // Since when the console holds an unfinished input; zero while it holds none.
    std::atomic<Clock::rep> m_partialSince{0};
};

} // namespace Kst
