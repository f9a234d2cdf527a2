/*
 * Serves consoles over TCP and, if asked, over UDP on the same port number. Sockets and timers
 * belong to the I/O service, consoles to the dispatcher's thread. markReady() collects connections
 * for a batch, dispatch() gives their consoles a turn, and flush() hands the output queued
 * meanwhile to writeWaiting() on the I/O side. A datagram goes back and forth between
 * processDatagram() and runDatagramLines() until its text is used up, and is then answered once.
 * m_mutex guards the connection and datagram lists and the settings for new consoles; the ready
 * list and the write lists have their own mutexes.
 */
#include "console/ConsoleManager.h"

#include "base/Exceptions.h"
#include "console/Console.h"
#include "console/ConsoleConnection.h"
#include "console/DatagramConsole.h"
#include "console/InProcessClients.h"
#include "console/PeerLoginThrottle.h"
#include "console/SocketConsole.h"
#include "net/DispatcherBase.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <iostream>
#include <limits>
#include <utility>

namespace Kst {

namespace {

// A failed accept (no descriptor left, a peer gone before it was taken) is retried
// after this pause instead of ending accepting for good.
const std::chrono::milliseconds AcceptRetry(100);
// Datagrams being answered at once, delays included; more are dropped unanswered.
const std::size_t MaxDatagramsInFlight = 256;
// The longest wait a "delay" line draws.
const unsigned MaxDelayMs = 32767;

// The end of the line that starts at from: its line feed, or the end of the text.
std::size_t lineEnd(const std::string& text, std::size_t from)
{
    const std::size_t end = text.find('\n', from);
    return end == std::string::npos ? text.size() : end;
}

// Where the next line starts. At the end of the text there is no line feed to skip, so the result
// stays at size() and the callers' loops end.
std::size_t afterLine(const std::string& text, std::size_t end)
{
    return end < text.size() ? end + 1 : end;
}

// The wait of a "delay" line: random below its number, 1000 when the word starts
// with no digit; "delay 0" waits not at all.
unsigned randomDelay(std::string_view word)
{
    unsigned long limit = 0;
    std::size_t digits = 0;
    // Cut to the largest unsigned after each digit, so a long row of digits cannot overflow the
    // multiplication where unsigned long has 64 bits. Reading stops at the first other character:
    // "50x" counts as 50.
    for (; digits < word.size() && word[digits] >= '0' && word[digits] <= '9'; ++digits)
        limit = std::min<unsigned long>(limit * 10 + static_cast<unsigned long>(word[digits] - '0'),
                                        std::numeric_limits<unsigned>::max());
    if (digits == 0)
        limit = 1000;
    if (limit == 0)
        return 0;
    // "delay 50" draws 0 to 49 and "delay 1" always 0. A number above the cap can draw more than
    // the cap, and is then cut: 70000 becomes 32767.
    return std::min<unsigned>(static_cast<unsigned>(static_cast<unsigned long>(std::rand()) % limit), MaxDelayMs);
}

bool isDelayLine(const std::string& line, std::vector<ConsoleToken>& tokens)
{
    Console::tokenize(line, tokens);
    return !tokens.empty() && tokens[0] == "delay";
}

// A flood of output at least this large gives the heap's free pages back once it has gone.
const std::size_t FloodBytes = 16 * 1024 * 1024;

// Descriptors the process keeps for everything but connections.
const rlim_t ReservedDescriptors = 64;
// How often the server looks for connections over their login or input time.
const std::chrono::milliseconds LongestSweep(1000);
// Keeps very short time settings from making the sweep run without pause.
const std::chrono::milliseconds ShortestSweep(10);

// The manager whose batch runs on this thread: its connections' output is written
// when the batch ends.
thread_local const ConsoleManager* batchRunning = nullptr;

// Marks a manager's batch as running on this thread. The former mark comes back at the end of the
// scope, after an exception too, so batches of different managers may nest.
class BatchScope
{
public:
    explicit BatchScope(const ConsoleManager* manager)
        : m_outer(batchRunning)
    {
        batchRunning = manager;
    }
    ~BatchScope() { batchRunning = m_outer; }
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;

private:
    const ConsoleManager* m_outer;
};

} // namespace

// Wraps a completion so that it does nothing once stopServing() has cleared the flag. The wrapper
// shares ownership of the flag and looks at it before anything else, so a completion that runs
// after the manager's end touches no part of it. The flag is a plain bool: while the service runs,
// read and write it on the I/O thread only.
template <typename Handler>
auto ConsoleManager::guarded(Handler handler)
{
    return [serving = m_serving, handler = std::move(handler)](auto&&... arguments) mutable {
        if (*serving)
            handler(std::forward<decltype(arguments)>(arguments)...);
    };
}

// One datagram being answered. The I/O thread owns it between the turns it hands to
// the dispatching thread; only that thread touches the console.
struct ConsoleManager::Datagram
{
    explicit Datagram(boost::asio::io_context& io)
        : timer(io)
    {
    }

    std::string input;
    // Where the lines not yet run start.
    std::size_t position = 0;
    // The answers of all lines run so far, cut at MaxDatagramBytes and sent in one piece by
    // sendReply().
    std::string reply;
    // A copy, since the next receive overwrites m_sender.
    boost::asio::ip::udp::endpoint sender;
    // Serves both the "delay" lines and the pause after a login; the datagram never waits for two
    // things at once.
    boost::asio::steady_timer timer;
    // Lives from the datagram's first line to its last, so a login holds for the
    // datagram's later lines only.
    std::unique_ptr<DatagramConsole> console;
    // Runs the public reads, with no user table.
    std::unique_ptr<DatagramConsole> reader;
    // Set by runDatagramLines() when a line asks for a pause; the step's completion takes it and
    // sets it back to zero.
    std::chrono::milliseconds loginDelay{0};
};

// The lines of a datagram up to its next "delay", run in one turn of the dispatcher.
class ConsoleManager::DatagramStep : public DispatchHandler
{
public:
    // end is the offset in the input where this turn stops; last says that no line follows it, so
    // the consoles can go.
    DatagramStep(ConsoleManager& manager, std::shared_ptr<Datagram> datagram, std::size_t end, bool last)
        : m_manager(manager)
        , m_datagram(std::move(datagram))
        , m_end(end)
        , m_last(last)
    {
    }

    void dispatch(DispatcherBase&, bool cancelled) override
    {
        // Nothing is posted back, so the datagram runs no further line and gets no reply.
        if (cancelled) {
            m_datagram->console.reset();
            return;
        }
        m_manager.runDatagramLines(*m_datagram, m_end, m_last);
        // The completion captures the manager and the datagram but not this step, which belongs to
        // the dispatcher and may be gone by the time the I/O thread gets there.
        ConsoleManager& manager = m_manager;
        boost::asio::post(manager.m_io, manager.guarded([&manager, datagram = m_datagram] {
            // Taken and reset before the wait, or the datagram's next turn would pause for the
            // same login again.
            const std::chrono::milliseconds delay = datagram->loginDelay;
            datagram->loginDelay = std::chrono::milliseconds(0);
            if (delay.count() > 0)
                manager.wait(datagram, static_cast<unsigned>(delay.count()));
            else
                manager.processDatagram(datagram);
        }));
    }

    // The manager is the key, so the one remove() call in its destructor finds these steps as well
    // as its batches and flushes.
    bool matches(const void* key) const override { return key == &m_manager; }

private:
    ConsoleManager& m_manager;
    std::shared_ptr<Datagram> m_datagram;
    std::size_t m_end;
    bool m_last;
};

// Output that arose outside a batch (a tick, another work item) is written after the
// work item that produced it.
class ConsoleManager::FlushStep : public DispatchHandler
{
public:
    explicit FlushStep(ConsoleManager& manager)
        : m_manager(manager)
    {
    }

    void dispatch(DispatcherBase&, bool cancelled) override
    {
        if (cancelled)
            return;
        // Cleared before flush() looks at the lists: output requested from here on posts a new
        // step instead of relying on one that may already have looked.
        m_manager.m_flushStepQueued = false;
        m_manager.flush();
    }
    bool matches(const void* key) const override { return key == &m_manager; }

private:
    ConsoleManager& m_manager;
};

// Takes the place of the answer when a line's callback throws; see runLine().
const std::string ConsoleManager::ExceptionReply = "Console Exception!";

// Uses the caller's I/O service, which the caller has to run and keep alive longer than the
// manager. The TCP port is bound with reuse_address, so a restart is not held up by old
// connections in TIME_WAIT.
ConsoleManager::ConsoleManager(boost::asio::io_context& io, DispatcherBase& dispatcher, LineCallback lineCallback,
                               OxaInterface& device, const boost::asio::ip::address& address, std::uint16_t port,
                               bool textMode, bool datagrams, const ConsoleServerSettings& settings)
    : ConsoleManager(nullptr, &io, dispatcher, std::move(lineCallback), device, address, port, textMode, datagrams,
                     true, settings)
{
}

// Brings its own I/O service and a thread that runs it until the destructor. The port is bound
// without reuse_address here.
ConsoleManager::ConsoleManager(DispatcherBase& dispatcher, LineCallback lineCallback, OxaInterface& device,
                               const boost::asio::ip::address& address, std::uint16_t port, bool textMode,
                               bool datagrams, const ConsoleServerSettings& settings)
    : ConsoleManager(std::make_unique<boost::asio::io_context>(), nullptr, dispatcher, std::move(lineCallback), device,
                     address, port, textMode, datagrams, false, settings)
{
}

// With no callback from the caller, a line is replaced by what the console's processCommand()
// returns for it.
ConsoleManager::ConsoleManager(DispatcherBase& dispatcher, OxaInterface& device,
                               const boost::asio::ip::address& address, std::uint16_t port, bool textMode,
                               bool datagrams, const ConsoleServerSettings& settings)
    : ConsoleManager(
        dispatcher, [](Console& console, std::string& line) { line = console.processCommand(line); }, device, address,
        port, textMode, datagrams, settings)
{
}

// The other constructors end up here. Either ownIo or io is given, and m_io refers to the one that
// is; m_ownIo stays null when the service is the caller's, which is how later code tells the two
// apart.
ConsoleManager::ConsoleManager(std::unique_ptr<boost::asio::io_context> ownIo, boost::asio::io_context* io,
                               DispatcherBase& dispatcher, LineCallback lineCallback, OxaInterface& device,
                               const boost::asio::ip::address& address, std::uint16_t port, bool textMode,
                               bool datagrams, bool reuseAddress, const ConsoleServerSettings& settings)
    : m_ownIo(std::move(ownIo))
    , m_io(io ? *io : *m_ownIo)
    , m_dispatcher(dispatcher)
    , m_lineCallback(std::move(lineCallback))
    , m_device(device)
    , m_textMode(textMode)
    , m_settings(settings)
    , m_maxConnections(settings.maxConnections)
    , m_serving(std::make_shared<bool>(true))
    , m_flushStep(std::make_unique<FlushStep>(*this))
    , m_peerLogins(std::make_shared<PeerLoginThrottle>())
    , m_acceptRetry(m_io)
    , m_sweep(m_io)
{
    // The connection limit has to stand before the first accept, as a service that is already
    // running may complete one at once. open() throws when the port cannot be had, and at that
    // point nothing has been started.
    limitConnections();
    open(address, port, datagrams, reuseAddress);
    startAccept();
    startSweep();
    if (m_datagramSocket)
        startReceive();
    if (m_ownIo) {
        // Without the guard run() would return as soon as no operation is pending. The thread
        // starts last, so an exception from open() never meets a running thread.
        m_ownWork = std::make_unique<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>>(
            m_ownIo->get_executor());
        m_runner = std::thread([this] {
            // A completion's exception leaves run(), which is then entered again. The loop ends
            // when run() returns after the destructor has set m_shuttingDown.
            while (!m_shuttingDown) {
                try {
                    m_ownIo->run();
                } catch (...) {
                    // A failing completion does not end the server.
                }
                m_ownIo->restart();
            }
        });
    }
}

ConsoleManager::~ConsoleManager()
{
    // Set before anything is taken down, so markReady() and requestWrite() post nothing more to
    // the dispatcher.
    m_shuttingDown = true;
    // Sockets are closed where they live; a service nobody runs any more is safe to use here.
    if (onIoThread() || m_io.stopped()) {
        stopServing();
    } else {
        // The branch above is needed because waiting here on the I/O thread would block the very
        // thread that has to run the posted work, and a stopped service would never run it. In
        // this branch some thread must be running the service, or the wait does not end.
        std::promise<void> stopped;
        boost::asio::post(m_io, [this, &stopped] {
            stopServing();
            stopped.set_value();
        });
        stopped.get_future().wait();
    }
    // The lists are moved out under the lock and worked off without it, so whatever a console's
    // shutdown() calls may take m_mutex itself.
    std::unordered_map<const Console*, std::shared_ptr<SocketConsole>> connections;
    std::set<std::shared_ptr<Datagram>> datagrams;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        connections.swap(m_connections);
        datagrams.swap(m_datagrams);
        m_draining.clear();
    }
    for (const auto& entry : connections)
        entry.second->shutdown();
    // Batches, flushes and datagram turns still queued; a flushed turn drops its console.
    m_dispatcher.remove(this, true);
    // A datagram that waits on its timer has no turn in the dispatcher that could drop its
    // console, so it is done here, after the queued turns are gone.
    for (const std::shared_ptr<Datagram>& datagram : datagrams)
        datagram->console.reset();
    {
        std::lock_guard<std::mutex> lock(m_readyMutex);
        m_ready.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        m_replyWrites.clear();
        m_noticeWrites.clear();
    }
    // The callbacks that mayRunLine() hands over capture this manager.
    m_outputRoom.clear();
    if (m_ownIo) {
        // The thread uses m_ownIo and m_shuttingDown, so it has to be joined before the members
        // are destroyed; releasing the guard and stopping the service lets run() return.
        m_ownWork.reset();
        m_ownIo->stop();
        m_runner.join();
    }
}

// Runs on the I/O thread, or where nobody runs the service any more. The flag falls first: the
// completions aborted by the closing and cancelling below then find it false and start no new
// accept, sweep or receive.
void ConsoleManager::stopServing()
{
    *m_serving = false;
    boost::system::error_code ignored;
    if (m_acceptor)
        m_acceptor->close(ignored);
    m_acceptRetry.cancel();
    m_sweep.cancel();
    if (m_datagramSocket)
        m_datagramSocket->close(ignored);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The connections are closed but stay listed; the destructor takes them from the lists
    // afterwards and shuts their consoles down.
    for (const auto& entry : m_connections)
        entry.second->getConnection().closeNow();
    for (const std::shared_ptr<ConsoleConnection>& connection : m_draining)
        connection->closeNow();
}

void ConsoleManager::open(const boost::asio::ip::address& address, std::uint16_t port, bool datagrams,
                          bool reuseAddress)
{
    // A free TCP port may be taken for UDP by someone else: a free port is then looked for again.
    const int attempts = port == 0 && datagrams ? 16 : 1;
    for (int attempt = 1;; ++attempt) {
        try {
            const boost::asio::ip::tcp::endpoint endpoint(address, port);
            m_acceptor = std::make_unique<boost::asio::ip::tcp::acceptor>(m_io);
            m_acceptor->open(endpoint.protocol());
            if (reuseAddress)
                m_acceptor->set_option(boost::asio::socket_base::reuse_address(true));
            m_acceptor->bind(endpoint);
            m_acceptor->listen(boost::asio::socket_base::max_listen_connections);
            // With port 0 the system has picked a number only now, and the datagram socket has to
            // get the same one.
            m_port = m_acceptor->local_endpoint().port();
            if (datagrams) {
                const boost::asio::ip::udp::endpoint datagramEndpoint(address, m_port);
                m_datagramSocket = std::make_unique<boost::asio::ip::udp::socket>(m_io);
                m_datagramSocket->open(datagramEndpoint.protocol());
                m_datagramSocket->bind(datagramEndpoint);
            }
            return;
        } catch (const boost::system::system_error& error) {
            // Both sockets are dropped, also when only the second failed, so the next attempt
            // starts anew and asks for another free port.
            m_acceptor.reset();
            m_datagramSocket.reset();
            // Only a port in use is worth another try. A given port gets one attempt, port 0 with
            // datagrams up to 16; any other error, such as an address this machine does not have,
            // throws at once.
            if (attempt >= attempts || error.code() != boost::asio::error::address_in_use)
                throw SocketException();
        }
    }
}

void ConsoleManager::limitConnections()
{
    rlimit limit{};
    // With no limit to be read, or none set, the configured maximum stands.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return;
    // A limit of 1024 leaves 1024 - 64 = 960 connections; a limit of 64 or less still leaves one.
    // The configured maximum is only ever lowered to this, never raised.
    const std::size_t fits =
        limit.rlim_cur > ReservedDescriptors ? static_cast<std::size_t>(limit.rlim_cur - ReservedDescriptors) : 1;
    if (m_maxConnections <= fits)
        return;
    m_maxConnections = fits;
    std::cout << "Console server: the file limit of " << limit.rlim_cur << " allows " << fits << " connections"
              << std::endl;
}

// ---- settings ----

void ConsoleManager::setUserTable(UserTable* table)
{
    // Reaches consoles made from now on; those already connected keep what they were given. With a
    // null table new connections need no login. The table is not owned.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_users = table;
}

void ConsoleManager::setStorage(DataProviderRegistry* storage)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_storage = storage;
}

void ConsoleManager::setMultiDevice(bool on)
{
    // Connected consoles get the mode first and then the whole device list, in the same order as a
    // new console in accepted().
    std::lock_guard<std::mutex> lock(m_mutex);
    m_multiDevice = on;
    for (const auto& entry : m_connections) {
        entry.second->setMultiDevice(on);
        for (OxaInterface* device : m_devices)
            entry.second->addDevice(*device);
    }
}

void ConsoleManager::addDevice(OxaInterface& device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& entry : m_connections)
        entry.second->addDevice(device);
    // Listed once however often it is added, so a new console is handed each device a single time.
    if (std::find(m_devices.begin(), m_devices.end(), &device) == m_devices.end())
        m_devices.push_back(&device);
}

void ConsoleManager::removeDevice(OxaInterface& device)
{
    // The list holds plain pointers: a device that ended without being removed would still be
    // handed to the next console.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& entry : m_connections)
        entry.second->removeDevice(device);
    m_devices.erase(std::remove(m_devices.begin(), m_devices.end(), &device), m_devices.end());
}

std::shared_ptr<SocketConsole> ConsoleManager::findConsole(const Console* console) const
{
    // The argument serves only as a key and is not dereferenced. The result shares ownership, so
    // the console stays alive for the caller even if it is reaped meanwhile; null means it is no
    // longer listed.
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_connections.find(console);
    return found == m_connections.end() ? nullptr : found->second;
}

std::size_t ConsoleManager::getConnectionCount() const
{
    // Connections that ended but still send their last output are not counted here, though they
    // hold places against the maximum.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connections.size();
}

std::size_t ConsoleManager::getOutputBytes() const
{
    // A count below zero is reported as 0; the cast alone would turn it into a huge number.
    return static_cast<std::size_t>(std::max(0LL, m_outputBytes.load()));
}

std::size_t ConsoleManager::getPeakOutputBytes() const
{
    return static_cast<std::size_t>(m_peakOutputBytes.load());
}

std::size_t ConsoleManager::getWaitingCount() const
{
    return m_paced.load() + m_outputRoom.waitingLines();
}

bool ConsoleManager::mayRunLine(const std::shared_ptr<ConsoleConnection>& connection)
{
    // The callback holds the connection weakly, so waiting for room does not keep a closed one
    // alive. One that still exists is marked ready, and its console can try the line again on its
    // next turn.
    return m_outputRoom.lineMayRun(connection->outputLevel(), connection.get(),
                                   [this, waiter = std::weak_ptr<ConsoleConnection>(connection)] {
                                       if (const std::shared_ptr<ConsoleConnection> alive = waiter.lock())
                                           markReady(alive);
                                   });
}

bool ConsoleManager::onIoThread() const
{
    return m_io.get_executor().running_in_this_thread();
}

// ---- lines ----

void ConsoleManager::runLine(Console& console, std::string& line) noexcept
{
    // The line is input and answer in one string. The function is noexcept, so an exception that
    // got out would end the process; if there is no memory even for the fixed reply, the answer is
    // left empty, which needs none.
    try {
        m_lineCallback(console, line);
    } catch (...) {
        try {
            line = ExceptionReply;
        } catch (...) {
            line.clear();
        }
    }
}

// The two flags keep a connection in the list at most once and at most one batch in the
// dispatcher: ten connections marked before the batch starts cost a single post. The manager
// itself is the posted handler, so it must not be queued twice.
void ConsoleManager::markReady(const std::shared_ptr<ConsoleConnection>& connection)
{
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(m_readyMutex);
        if (!connection->queuedReady) {
            connection->queuedReady = true;
            m_ready.push_back(connection);
        }
        if (!m_batchQueued) {
            m_batchQueued = true;
            post = true;
        }
    }
    // Posted after the mutex is released, since dispatch() takes it too.
    if (post && !m_shuttingDown)
        m_dispatcher.post(*this);
}

void ConsoleManager::dispatch(DispatcherBase&, bool cancelled)
{
    if (cancelled)
        return;
    std::vector<std::shared_ptr<ConsoleConnection>> ready;
    {
        std::lock_guard<std::mutex> lock(m_readyMutex);
        ready.swap(m_ready);
        // Both flags are cleared before the first console runs. A connection marked during its own
        // turn is thus queued for another batch, and what arrived too late for this turn is not
        // forgotten.
        m_batchQueued = false;
        for (const std::shared_ptr<ConsoleConnection>& connection : ready)
            connection->queuedReady = false;
    }
    std::vector<std::shared_ptr<ConsoleConnection>> yielded;
    {
        const BatchScope batch(this);
        for (const std::shared_ptr<ConsoleConnection>& connection : ready) {
            // Held for the whole turn, as reap() may remove the list's own reference. A connection
            // whose console is already gone needs no turn.
            const std::shared_ptr<SocketConsole> console = connection->console();
            if (!console)
                continue;
            // Stays Ended if processInput() throws, so the aborted connection is reaped by the
            // same branch as one that ended normally.
            SocketConsole::Turn turn = SocketConsole::Turn::Ended;
            try {
                turn = console->processInput();
            } catch (...) {
                // No memory for its input or output: this connection ends, the others go on.
                connection->abort();
            }
            if (turn == SocketConsole::Turn::Ended)
                reap(console);
            else if (turn == SocketConsole::Turn::Yielded)
                yielded.push_back(connection);
        }
    }
    // Their next turn comes after whatever else is due: other connections' input,
    // timers, other work items.
    for (const std::shared_ptr<ConsoleConnection>& connection : yielded)
        markReady(connection);
    // Within the batch requestWrite() only lists connections. This one call starts the writes for
    // all of them, after the batch mark is gone.
    flush();
}

void ConsoleManager::reap(const std::shared_ptr<SocketConsole>& console)
{
    // Called before m_mutex is taken. The wait for a login is ended by whoever gets true from
    // stopAwaitingLogin(), so the count drops once even if a login or a forced close comes at the
    // same moment.
    console->shutdown();
    if (console->getConnection().stopAwaitingLogin())
        --m_awaitingLoginCount;
    ConsoleConnection& connection = console->getConnection();
    std::lock_guard<std::mutex> lock(m_mutex);
    // What it queued before it ended still goes out: until then it holds its place.
    if (m_connections.erase(console.get()) != 0 && connection.isDraining())
        m_draining.push_back(connection.shared_from_this());
}

bool ConsoleManager::matches(const void* key) const
{
    return key == this;
}

// ---- output ----

void ConsoleManager::requestWrite(const std::shared_ptr<ConsoleConnection>& connection, bool reply)
{
    {
        // Replies and notices are kept apart because writeWaiting() starts all replies before the
        // first notice.
        std::lock_guard<std::mutex> lock(m_writeMutex);
        (reply ? m_replyWrites : m_noticeWrites).push_back(connection);
        // The flush() at the end of the batch picks this entry up. The mark is per thread, so a
        // request from another thread goes on to post a step even while a batch runs.
        if (batchRunning == this)
            return;
    }
    // Only the first request since the last step posts; the step is one reused object and must not
    // be in the queue twice.
    if (!m_flushStepQueued.exchange(true) && !m_shuttingDown)
        m_dispatcher.post(*m_flushStep);
}

void ConsoleManager::flush()
{
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        if (m_flushQueued || (m_replyWrites.empty() && m_noticeWrites.empty()))
            return;
        // One writeWaiting() on its way is enough, as it takes everything listed up to the moment
        // it runs.
        m_flushQueued = true;
    }
    // Where the dispatcher runs on the I/O thread the writes start right here.
    boost::asio::dispatch(m_io, guarded([this] { writeWaiting(); }));
}

void ConsoleManager::writeWaiting()
{
    std::vector<std::shared_ptr<ConsoleConnection>> replies;
    std::vector<std::shared_ptr<ConsoleConnection>> notices;
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        // The lists are taken and the flag is cleared under one lock: a later entry finds the flag
        // down, so the next flush() schedules a new pass for it. The writes themselves start
        // without the lock, since they may request further ones.
        replies.swap(m_replyWrites);
        notices.swap(m_noticeWrites);
        m_flushQueued = false;
    }
    for (const std::shared_ptr<ConsoleConnection>& connection : replies)
        connection->writeQueued();
    for (const std::shared_ptr<ConsoleConnection>& connection : notices)
        connection->writeQueued();
}

// Takes negative amounts when output was sent or dropped. True means the served output now exceeds
// the budget, which enforceBudget() can bring down: with a budget of 1000, going from 900 to 1100
// returns true.
bool ConsoleManager::countOutput(long long bytes, long long servedBytes)
{
    const long long unsent = m_outputBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    noteFlood(unsent, bytes > 0);
    const long long served = m_servedOutputBytes.fetch_add(servedBytes, std::memory_order_relaxed) + servedBytes;
    // Only growth can set a new peak or pass the budget.
    if (servedBytes <= 0)
        return false;
    long long peak = m_peakOutputBytes.load(std::memory_order_relaxed);
    // A failed exchange loads the current peak into the variable, so the loop ends as soon as
    // another thread has stored a higher one.
    while (served > peak && !m_peakOutputBytes.compare_exchange_weak(peak, served, std::memory_order_relaxed)) {}
    return served > static_cast<long long>(m_settings.outputBudget);
}

void ConsoleManager::noteFlood(long long unsent, bool growing)
{
    // After a peak of 40 MiB the memory is returned once 10 MiB or less are unsent; a peak below
    // 16 MiB never leads to it. The exchange to 0 lets a single thread win and starts the
    // measurement of the next flood afresh.
    long long peak = m_floodPeak.load(std::memory_order_relaxed);
    if (growing) {
        while (unsent > peak && !m_floodPeak.compare_exchange_weak(peak, unsent, std::memory_order_relaxed)) {}
        return;
    }
    // Once most of a flood has gone (sent, or dropped with its connections), what it
    // left on the heap goes back, once per flood.
    if (peak >= static_cast<long long>(FloodBytes) && unsent <= peak / 4
        && m_floodPeak.compare_exchange_strong(peak, 0, std::memory_order_relaxed))
        m_freeMemory.returnSoon();
}

void ConsoleManager::enforceBudget()
{
    // Takes m_mutex itself, so the caller must not hold it. With a budget of 10 MB and served
    // backlogs of 3, 7 and 5 MB, the connection with 7 is closed, and the loop ends at 8.
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each closed connection takes its whole backlog off the count at once.
    while (m_servedOutputBytes.load() > static_cast<long long>(m_settings.outputBudget)) {
        ConsoleConnection* largest = nullptr;
        std::size_t backlog = 0;
        // Connections already ended are passed over, though they may stay listed until their
        // console's turn. An empty backlog is never chosen, as the comparison starts from 0.
        const auto consider = [&largest, &backlog](ConsoleConnection& connection, bool open) {
            const std::size_t bytes = connection.backlog();
            if (bytes > backlog && open) {
                largest = &connection;
                backlog = bytes;
            }
        };
        for (const auto& entry : m_connections)
            consider(entry.second->getConnection(), !entry.second->getConnection().hasEnded());
        for (const std::shared_ptr<ConsoleConnection>& connection : m_draining)
            consider(*connection, connection->isDraining());
        // Nothing left to close: without this return the loop would spin on a count that no
        // connection here can lower.
        if (!largest)
            return;
        largest->abort("the unsent output of all connections passed the budget of "
                       + std::to_string(m_settings.outputBudget) + " bytes and its " + std::to_string(backlog)
                       + " bytes were the most");
    }
}

// ---- connections ----

void ConsoleManager::startAccept()
{
    // One accept is pending at a time; accepted() starts the next, at once or after the pause that
    // follows an error.
    m_acceptor->async_accept(guarded([this](const boost::system::error_code& error, boost::asio::ip::tcp::socket peer) {
        accepted(error, std::move(peer));
    }));
}

void ConsoleManager::accepted(const boost::system::error_code& error, boost::asio::ip::tcp::socket peer)
{
    if (error) {
        // An aborted accept means that the acceptor was closed, so it is not retried.
        if (error == boost::asio::error::operation_aborted || m_shuttingDown)
            return;
        m_acceptRetry.expires_after(AcceptRetry);
        m_acceptRetry.async_wait(guarded([this](const boost::system::error_code& waited) {
            if (!waited)
                startAccept();
        }));
        return;
    }
    boost::system::error_code ignored;
    // Queued output already goes out gathered, so the system's own delay for small packets would
    // only hold answers back.
    peer.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
    const boost::asio::ip::tcp::endpoint remote = peer.remote_endpoint(ignored);
    // This process's own client: no other program's logins or idle connections keep it out.
    const bool own = InProcessClients::instance().take(remote);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Without a user table a connection counts as logged in from the start, and the limits for
        // waiting ones do not apply to it.
        const bool needsLogin = m_users != nullptr;
        // Connections that never log in give way to newer ones, never to a refusal of
        // everyone; a full server of logged-in clients still refuses.
        const bool madeRoom =
            needsLogin && m_awaitingLoginCount.load() >= getMaxAwaitingLogin() && closeOldestAwaitingLogin();
        // A connection closed here leaves the list only on its console's turn; its
        // descriptor is free already. Draining connections hold their places.
        if (m_connections.size() + m_draining.size() >= m_maxConnections)
            forgetDrained();
        // Evaluated from left to right, so a waiting connection is closed only if the server is
        // full and none was closed above. With 100 of 100 places taken and one of them still
        // without a login, that one is closed and the newcomer accepted; the list then holds 101
        // entries until the closed one's console has had its turn.
        const bool full =
            m_connections.size() + m_draining.size() >= m_maxConnections && !madeRoom && !closeOldestAwaitingLogin();
        if (full) {
            refuse(std::move(peer));
        } else {
            try {
                auto connection = std::make_shared<ConsoleConnection>(*this, std::move(peer), m_serving);
                auto console = std::make_shared<SocketConsole>(*this, m_device, connection, m_textMode);
                // Attached and set up before start(), because dispatch() reaches a console only
                // through its connection. The connection refers to it weakly, so the map entry
                // below is what keeps the console alive.
                connection->attach(console);
                if (m_multiDevice)
                    console->setMultiDevice(true);
                if (m_users)
                    console->setUserTable(m_users);
                console->setPeerLogins(m_peerLogins,
                                       own ? PeerLoginThrottle::OwnProcess : PeerLoginThrottle::peerOf(remote.address()));
                console->setOwnProcess(own);
                console->setStorage(m_storage);
                for (OxaInterface* device : m_devices)
                    console->addDevice(*device);
                connection->setLoggedIn(!needsLogin);
                m_connections.emplace(console.get(), console);
                // This process's own client is not entered in the queue, so
                // closeOldestAwaitingLogin() can never pick it.
                if (needsLogin && !own) {
                    // Counted before the console starts, so a login can never come first.
                    compactAwaitingLogin();
                    m_awaitingLogin.push_back(connection);
                    connection->awaitLogin();
                    ++m_awaitingLoginCount;
                }
                console->start();
            } catch (const std::exception&) {
                // No memory for this connection: it is closed, the others go on.
            }
        }
    }
    // Reached after a refusal or a failed setup too, or the server would stop taking connections.
    startAccept();
}

std::size_t ConsoleManager::getMaxAwaitingLogin() const
{
    // A setting of 50 with room for 20 connections gives 20; a setting of 0 gives 1.
    return std::max<std::size_t>(1, std::min(m_settings.maxAwaitingLogin, m_maxConnections));
}

// The caller holds m_mutex. New entries go to the back, so the front is the oldest; entries whose
// connection is gone or no longer waits are discarded on the way. False means that nobody was
// waiting.
bool ConsoleManager::closeOldestAwaitingLogin()
{
    while (!m_awaitingLogin.empty()) {
        const std::shared_ptr<ConsoleConnection> oldest = m_awaitingLogin.front().lock();
        m_awaitingLogin.pop_front();
        // Claims the wait: if a login has ended it a moment earlier, this is false and the
        // connection is kept.
        if (oldest && oldest->stopAwaitingLogin()) {
            --m_awaitingLoginCount;
            // Called with m_mutex held, so abort() must not lead back to a method that takes it.
            oldest->abort();
            return true;
        }
    }
    return false;
}

// A login leaves its entry behind in the queue. The queue is rebuilt, in its old order, only when
// it exceeds twice the waiting count plus 64: with 10 waiting, at 85 entries.
void ConsoleManager::compactAwaitingLogin()
{
    // Each entry is looked at a bounded number of times: accepting stays O(1) on average.
    if (m_awaitingLogin.size() <= 2 * m_awaitingLoginCount.load() + 64)
        return;
    std::deque<std::weak_ptr<ConsoleConnection>> waiting;
    for (const std::weak_ptr<ConsoleConnection>& entry : m_awaitingLogin) {
        const std::shared_ptr<ConsoleConnection> connection = entry.lock();
        if (connection && connection->isAwaitingLogin())
            waiting.push_back(entry);
    }
    m_awaitingLogin.swap(waiting);
}

void ConsoleManager::forgetDrained()
{
    // The caller holds m_mutex. What is no longer draining has sent its output or was closed, and
    // gives up its place.
    m_draining.erase(std::remove_if(m_draining.begin(), m_draining.end(),
                                    [](const std::shared_ptr<ConsoleConnection>& connection) {
                                        return !connection->isDraining();
                                    }),
                     m_draining.end());
}

void ConsoleManager::refuse(boost::asio::ip::tcp::socket peer)
{
    // Shared with the completion, so the socket lives until the greeting has been sent or has
    // failed. Neither needs the manager, so the completion is not guarded.
    auto socket = std::make_shared<boost::asio::ip::tcp::socket>(std::move(peer));
    const auto close = [socket](const boost::system::error_code&, std::size_t) {
        boost::system::error_code ignored;
        socket->shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
        socket->close(ignored);
    };
    // A text client sees the greeting before the connection closes; otherwise the same function is
    // called directly and closes at once.
    if (m_textMode)
        boost::asio::async_write(*socket, boost::asio::buffer(SocketConsole::Greeting), close);
    else
        close(boost::system::error_code(), 0);
}

void ConsoleManager::startSweep()
{
    // A quarter of the shortest time, within the two bounds: 200 ms gives a sweep every 50 ms, 10
    // s would give 2.5 s and is cut to 1 s, and 20 ms gives 5 ms, raised to 10.
    const auto shortest =
        std::min({m_settings.loginTimeout, m_settings.partialInputTimeout, m_settings.outputStallTime});
    const auto period = std::clamp<std::chrono::milliseconds>(shortest / 4, ShortestSweep, LongestSweep);
    m_sweep.expires_after(period);
    m_sweep.async_wait(guarded([this](const boost::system::error_code& error) {
        if (error)
            return;
        // The timer is armed again only after the sweep, so a slow sweep delays the next one
        // instead of piling up.
        sweep();
        startSweep();
    }));
}

void ConsoleManager::sweep()
{
    const auto now = ConsoleConnection::Clock::now();
    // Collected first and closed after the walk; m_mutex is held throughout, so reap() cannot
    // remove any of them in between.
    std::vector<ConsoleConnection*> expired;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& entry : m_connections) {
        ConsoleConnection& connection = entry.second->getConnection();
        if (connection.timedOut(now, m_settings))
            expired.push_back(&connection);
        else
            connection.checkOutputMoving(now, m_settings.outputStallTime);
    }
    // Listed until their consoles' turn, so still alive here.
    for (ConsoleConnection* connection : expired)
        connection->abort();
    for (const std::shared_ptr<ConsoleConnection>& connection : m_draining)
        connection->closeIfDrainStalled(now, m_settings.outputStallTime);
    forgetDrained();
}

// ---- datagrams ----

void ConsoleManager::startReceive()
{
    // The buffer and m_sender serve the single pending receive; received() has to copy both before
    // it calls this again.
    try {
        m_datagramSocket->async_receive_from(
            boost::asio::buffer(m_receiveBuffer), m_sender,
            guarded([this](const boost::system::error_code& error, std::size_t bytes) { received(error, bytes); }));
    } catch (const boost::system::system_error&) {
        // Receiving ends; the TCP side goes on.
    }
}

void ConsoleManager::received(const boost::system::error_code& error, std::size_t bytes)
{
    // These two cases end receiving. Other errors bring no datagram and just lead to the next
    // receive.
    if (m_shuttingDown || error == boost::asio::error::operation_aborted)
        return;
    // Only this machine may talk to the device without a connection.
    if (bytes > 0 && m_sender.address().is_loopback()) {
        auto datagram = std::make_shared<Datagram>(m_io);
        datagram->input.assign(m_receiveBuffer.data(), bytes);
        datagram->sender = m_sender;
        bool taken = false;
        {
            // Listed until sendReply(), so that the limit counts it and the destructor can find
            // its console.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_datagrams.size() < MaxDatagramsInFlight)
                taken = m_datagrams.insert(datagram).second;
        }
        if (taken)
            processDatagram(datagram);
    }
    startReceive();
}

// Goes on from the datagram's position and is called again after each step and each wait. Empty
// lines are skipped and "delay" lines handled here on the I/O thread; the lines between them go to
// the dispatcher together.
void ConsoleManager::processDatagram(const std::shared_ptr<Datagram>& datagram)
{
    if (m_shuttingDown)
        return;
    const std::string& input = datagram->input;
    std::vector<ConsoleToken> tokens;
    std::string line;
    while (datagram->position < input.size()) {
        const std::size_t end = lineEnd(input, datagram->position);
        const std::size_t next = afterLine(input, end);
        if (end == datagram->position) {
            datagram->position = next;
            continue;
        }
        line.assign(input, datagram->position, end - datagram->position);
        if (isDelayLine(line, tokens)) {
            // Moved past the "delay" line before waiting, or the datagram would meet the same line
            // again afterwards. A "delay" without a second word is skipped.
            datagram->position = next;
            if (tokens.size() < 2)
                continue;
            const unsigned delay = randomDelay(tokens[1].view());
            if (delay == 0)
                continue;
            wait(datagram, delay);
            return;
        }
        // Gathers lines up to the next "delay". For "get a", "get b", "delay 50" and "get c", each
        // but the final one ended by a line feed, the first step runs offsets 0 to 12, the wait
        // follows, and the last step runs 21 to 26.
        std::size_t segmentEnd = next;
        while (segmentEnd < input.size()) {
            const std::size_t following = lineEnd(input, segmentEnd);
            line.assign(input, segmentEnd, following - segmentEnd);
            if (isDelayLine(line, tokens))
                break;
            segmentEnd = afterLine(input, following);
        }
        m_dispatcher.post(std::make_unique<DatagramStep>(*this, datagram, segmentEnd, segmentEnd == input.size()));
        // From here on the datagram belongs to the dispatching thread until the step posts back.
        return;
    }
    // Delay lines after the last line left the console open; it ends where it runs.
    if (datagram->console) {
        m_dispatcher.post(std::make_unique<DatagramStep>(*this, datagram, input.size(), true));
        return;
    }
    // A datagram of nothing but empty lines and delays gets here as well and is answered with an
    // empty reply.
    sendReply(datagram);
}

void ConsoleManager::wait(const std::shared_ptr<Datagram>& datagram, unsigned milliseconds)
{
    datagram->timer.expires_after(std::chrono::milliseconds(milliseconds));
    // The completion holds the datagram and so also the timer it waits on.
    datagram->timer.async_wait(
        guarded([this, datagram](const boost::system::error_code&) { processDatagram(datagram); }));
}

void ConsoleManager::setDatagramPublicReads(std::vector<std::string> paths)
{
    // Replaces the whole list. isPublicRead() looks it up for each line, so datagrams already
    // being answered follow the new list from their next line.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_datagramPublicReads = std::move(paths);
}

bool ConsoleManager::isPublicRead(const std::string& line) const
{
    // Only "get" with exactly one path qualifies. The path is compared as text, so another
    // spelling of a listed path is not a public read.
    std::vector<ConsoleToken> tokens;
    Console::tokenize(line, tokens);
    if (tokens.size() != 2 || tokens[0] != "get")
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::find(m_datagramPublicReads.begin(), m_datagramPublicReads.end(), tokens[1].view())
           != m_datagramPublicReads.end();
}

DatagramConsole& ConsoleManager::datagramReader(Datagram& datagram)
{
    // Made at the first public read and kept for the later ones. It is given the devices, but
    // neither storage nor the peer's login record.
    if (!datagram.reader) {
        datagram.reader = std::make_unique<DatagramConsole>(m_device);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_multiDevice)
            datagram.reader->setMultiDevice(true);
        for (OxaInterface* device : m_devices)
            datagram.reader->addDevice(*device);
    }
    return *datagram.reader;
}

void ConsoleManager::runDatagramLines(Datagram& datagram, std::size_t end, bool last)
{
    // Made in the datagram's first turn and reused after a delay, so later lines find the same
    // console.
    if (!datagram.console) {
        auto console = std::make_unique<DatagramConsole>(m_device);
        // Released at the end of this block, which matters because isPublicRead() below takes the
        // same mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_multiDevice)
            console->setMultiDevice(true);
        if (m_users)
            console->setUserTable(m_users);
        // Uses the same throttle and the same kind of key as accepted(), so logins by datagram and
        // by connection from one address count together.
        console->setPeerLogins(m_peerLogins, PeerLoginThrottle::peerOf(datagram.sender.address()));
        console->setStorage(m_storage);
        for (OxaInterface* device : m_devices)
            console->addDevice(*device);
        datagram.console = std::move(console);
    }
    const std::string& input = datagram.input;
    std::string line;
    while (datagram.position < end) {
        const std::size_t lineStop = lineEnd(input, datagram.position);
        line.assign(input, datagram.position, lineStop - datagram.position);
        // Advanced before the line runs, so after a login pause the datagram goes on with the line
        // that follows.
        datagram.position = afterLine(input, lineStop);
        if (line.empty())
            continue;
        runLine(isPublicRead(line) ? datagramReader(datagram) : *datagram.console, line);
        // Appends only what still fits: with 10 bytes left, the first 10 of a 30-byte answer. The
        // inner min keeps the unsigned subtraction from going below zero.
        datagram.reply.append(line, 0, MaxDatagramBytes - std::min(MaxDatagramBytes, datagram.reply.size()));
        const std::chrono::milliseconds delay = datagram.console->takeLoginDelay();
        if (delay.count() > 0) {
            datagram.loginDelay = delay;
            // The console has to outlast the pause even if this was the final line. After the wait
            // processDatagram() finds the text used up and the console still there, and posts one
            // more step that drops it, so the reply leaves only after the pause.
            last = false;
            break;
        }
    }
    if (last) {
        // Both consoles end here because only the dispatching thread may touch them.
        datagram.console.reset();
        datagram.reader.reset();
    }
}

void ConsoleManager::sendReply(const std::shared_ptr<Datagram>& datagram)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Frees the datagram's place under the limit before the reply has been sent.
        m_datagrams.erase(datagram);
    }
    // The buffer has to stay valid until the send completes, so the completion owns the text. It
    // uses nothing of the manager and needs no guard.
    auto reply = std::make_shared<std::string>(std::move(datagram->reply));
    m_datagramSocket->async_send_to(boost::asio::buffer(*reply), datagram->sender,
                                    [reply](const boost::system::error_code&, std::size_t) {});
}

} // namespace Kst
