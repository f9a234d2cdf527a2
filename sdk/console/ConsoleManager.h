#pragma once

#include "console/ConsoleServerSettings.h"
#include "console/OutputRoom.h"
#include "net/DispatchHandler.h"
#include "platform/FreeMemory.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Kst {

class Console;
class ConsoleConnection;
class DataProviderRegistry;
class DatagramConsole;
class DispatcherBase;
class OxaInterface;
class PeerLoginThrottle;
class SocketConsole;
class UserTable;

// The console server. Every socket lives on one I/O service and is read and written
// asynchronously; no connection has a thread. What the connections read is handed to the
// dispatcher in batches (one work item runs everything that arrived, in arrival order per
// connection), replies and notifications are appended to each connection's output, and
// after each batch one flush on the I/O service writes every output that changed. The
// dispatcher and the I/O service may share one thread or not. Datagrams on the same port
// are answered when asked for. Create it anywhere; destroy it on the dispatching thread
// (or once the dispatcher runs nothing more) while the I/O service still runs.
class ConsoleManager : public DispatchHandler
{
public:
    // Replaces the line with its reply (empty: nothing is sent). Runs on the
    // dispatching thread; whatever it throws becomes ExceptionReply.
    using LineCallback = std::function<void(Console& console, std::string& line)>;

    static const std::string ExceptionReply;
    // An input line (or a WebSocket request head) longer than this ends its connection;
    // whole configurations and preset records arrive as one line.
    static constexpr std::size_t MaxLineBytes = 1024 * 1024;
    // Each connection's unsent output and the lines its "pause" holds back; over either
    // bound the connection is closed.
    static constexpr std::size_t MaxQueuedTexts = 10000;
    static constexpr std::size_t MaxQueuedBytes = 32 * 1024 * 1024;
    // What a connection is sent that it never asked for, at most, at once: what one line
    // of another connection makes its subscriptions send (a value of the longest line,
    // twice), and what a reply into Result sends every subscriber (a value as long as
    // the longest such reply, in the form that carries it twice, with its path).
    static constexpr std::size_t LineRoomBytes = 2 * MaxLineBytes + 64 * 1024;
    static constexpr std::size_t ResultRoomBytes = 24 * 1024 * 1024 + 64 * 1024;
    // The marks of the OutputRoom. While a connection whose output moves holds more
    // unsent output than this, the lines of every other connection wait, so that what
    // one of them makes for it still fits its bound...
    static constexpr std::size_t OthersLinesWaitAboveBytes = MaxQueuedBytes - LineRoomBytes;
    // ...and while it holds more than this, replies into Result wait too: one of them and
    // then one line still fit.
    static constexpr std::size_t ResultWaitsAboveBytes = MaxQueuedBytes - LineRoomBytes - ResultRoomBytes;
    // A connection whose lines and requests made this much output that is still unsent,
    // in its own output or in its subscribers', runs no further line or request until
    // less is left. Output that does not move (ConsoleServerSettings::outputStallTime)
    // does not count.
    static constexpr std::size_t MakerWaitsAtBytes = 1024 * 1024;
    static constexpr std::size_t MaxDatagramBytes = 2000;

    // Serves on the given I/O service. Binds address:port (port 0: a port free for TCP
    // and, with datagrams, for UDP too, see getPort()); datagrams false: no UDP socket
    // at all. SocketException when the port cannot be opened.
    ConsoleManager(boost::asio::io_context& io, DispatcherBase& dispatcher, LineCallback lineCallback,
                   OxaInterface& device, const boost::asio::ip::address& address, std::uint16_t port, bool textMode,
                   bool datagrams, const ConsoleServerSettings& settings = ConsoleServerSettings());
    // The same on an I/O service and thread of its own.
    ConsoleManager(DispatcherBase& dispatcher, LineCallback lineCallback, OxaInterface& device,
                   const boost::asio::ip::address& address, std::uint16_t port, bool textMode, bool datagrams,
                   const ConsoleServerSettings& settings = ConsoleServerSettings());
    // Own I/O service; each line is run straight through its console, with no lock.
    ConsoleManager(DispatcherBase& dispatcher, OxaInterface& device, const boost::asio::ip::address& address,
                   std::uint16_t port, bool textMode, bool datagrams,
                   const ConsoleServerSettings& settings = ConsoleServerSettings());
    ~ConsoleManager() override;

    ConsoleManager(const ConsoleManager&) = delete;
    ConsoleManager& operator=(const ConsoleManager&) = delete;

    // The port the server listens on.
    std::uint16_t getPort() const { return m_port; }
    // Connections served at once: the setting, or less when the process's file limit
    // would not hold that many.
    std::size_t getMaxConnections() const { return m_maxConnections; }
    // Connections that have not logged in yet, and how many of them the server keeps;
    // the process's own (InProcessClients) are neither counted nor closed for others.
    std::size_t getAwaitingLoginCount() const { return m_awaitingLoginCount.load(); }
    std::size_t getMaxAwaitingLogin() const;
    // Failed logins per peer, over all its connections and datagrams.
    PeerLoginThrottle& getPeerLogins() const { return *m_peerLogins; }

    // For consoles created from now on; none of them owned.
    void setUserTable(UserTable* table);
    void setStorage(DataProviderRegistry* storage);
    // Paths that a datagram may "get" without a login (with a user table every
    // other line of a datagram needs one): what a device tells anyone who asks
    // who it is. Set before datagrams arrive.
    void setDatagramPublicReads(std::vector<std::string> paths);
    // On the dispatching thread: they change every console.
    void setMultiDevice(bool on);
    void addDevice(OxaInterface& device);
    void removeDevice(OxaInterface& device);

    // The listed connection of that console, or none; the owner keeps it alive after
    // it is reaped.
    std::shared_ptr<SocketConsole> findConsole(const Console* console) const;
    // Connections listed and served; not those that ended and still send what they queued.
    std::size_t getConnectionCount() const;
    // Output not yet sent: of every connection (a closing one's until its last write
    // ends), and the most the connections being served ever held, which the budget bounds.
    std::size_t getOutputBytes() const;
    std::size_t getPeakOutputBytes() const;
    // Connections waiting for the output they made to be sent, or for room in another's.
    std::size_t getWaitingCount() const;
    // Any thread: whether a reply into Result, which every subscriber hears, may go out
    // now: no connection whose output moves holds more than ResultWaitsAboveBytes.
    bool hasRoom() const { return m_outputRoom.resultFits(); }
    // Heap pages given back after floods of output (and the JSON-RPC queue's requests).
    const FreeMemory& getFreeMemory() const { return m_freeMemory; }

    // Runs the input that arrived, shuts down the connections that ended and flushes.
    void dispatch(DispatcherBase& dispatcher, bool cancelled) override;
    bool matches(const void* key) const override;

    // ---- for the connections ----
    // Runs the line callback; never throws.
    void runLine(Console& console, std::string& line) noexcept;
    // Any thread: the connection's console has input to run or an end to handle.
    void markReady(const std::shared_ptr<ConsoleConnection>& connection);
    // Any thread: the connection has output to write. A reply's connection is written
    // before those that only got notifications.
    void requestWrite(const std::shared_ptr<ConsoleConnection>& connection, bool reply);
    // Counts output bytes in (positive) or out, of all connections and of those being
    // served; true when the latter are over the budget.
    bool countOutput(long long bytes, long long servedBytes);
    // Closes the connections with the largest backlogs until the output fits the budget.
    void enforceBudget();
    // Any thread: a connection counted as awaiting its login logged in.
    void loginArrived() { --m_awaitingLoginCount; }
    // Dispatching thread: whether the connection's next line may run: no other
    // connection whose output moves holds more than OthersLinesWaitAboveBytes. If not,
    // its console is given its turn once that changes.
    bool mayRunLine(const std::shared_ptr<ConsoleConnection>& connection);
    OutputRoom& outputRoom() { return m_outputRoom; }
    // Dispatching thread: a console starts or stops waiting for what it made to be sent.
    void setPaced(bool paced)
    {
        if (paced)
            ++m_paced;
        else
            --m_paced;
    }
    bool onIoThread() const;

private:
    struct Datagram;
    class DatagramStep;
    class FlushStep;

    ConsoleManager(std::unique_ptr<boost::asio::io_context> ownIo, boost::asio::io_context* io,
                   DispatcherBase& dispatcher, LineCallback lineCallback, OxaInterface& device,
                   const boost::asio::ip::address& address, std::uint16_t port, bool textMode, bool datagrams,
                   bool reuseAddress, const ConsoleServerSettings& settings);

    template <typename Handler>
    auto guarded(Handler handler);
    void open(const boost::asio::ip::address& address, std::uint16_t port, bool datagrams, bool reuseAddress);
    void limitConnections();
    void startAccept();
    void accepted(const boost::system::error_code& error, boost::asio::ip::tcp::socket peer);
    void refuse(boost::asio::ip::tcp::socket peer);
    // With the mutex held: closes the oldest connection still awaiting its login; false
    // when there is none.
    bool closeOldestAwaitingLogin();
    // With the mutex held: drops the entries of connections that logged in or ended.
    void compactAwaitingLogin();
    // With the mutex held: forgets the draining connections that have closed.
    void forgetDrained();
    void startSweep();
    void sweep();
    // On the I/O thread: the acceptor, the datagram socket and every connection close,
    // and nothing of the server runs on the service any more.
    void stopServing();
    // Shuts the console down and takes it off the list.
    void reap(const std::shared_ptr<SocketConsole>& console);
    // After a batch (or output outside one): one turn on the I/O service writes
    // everything waiting.
    void flush();
    void writeWaiting();
    // All connections' unsent output changed to unsent bytes.
    void noteFlood(long long unsent, bool growing);
    void startReceive();
    void received(const boost::system::error_code& error, std::size_t bytes);
    // On the I/O thread: goes on with the datagram's lines where it stopped.
    void processDatagram(const std::shared_ptr<Datagram>& datagram);
    void wait(const std::shared_ptr<Datagram>& datagram, unsigned milliseconds);
    void sendReply(const std::shared_ptr<Datagram>& datagram);
    // On the dispatching thread.
    void runDatagramLines(Datagram& datagram, std::size_t end, bool last);
    bool isPublicRead(const std::string& line) const;
    DatagramConsole& datagramReader(Datagram& datagram);

    // Declared first so it is destroyed last: every socket lives on it.
    std::unique_ptr<boost::asio::io_context> m_ownIo;
    boost::asio::io_context& m_io;
    DispatcherBase& m_dispatcher;
    LineCallback m_lineCallback;
    OxaInterface& m_device;
    const bool m_textMode;
    const ConsoleServerSettings m_settings;
    std::size_t m_maxConnections;
    std::uint16_t m_port = 0;
    // True while the server serves; read and cleared on the I/O thread only.
    std::shared_ptr<bool> m_serving;
    std::atomic<bool> m_shuttingDown{false};

    // Guards the connection list, the device list and the settings for new consoles.
    mutable std::mutex m_mutex;
    std::unordered_map<const Console*, std::shared_ptr<SocketConsole>> m_connections;
    // Connections that ended and were reaped while what they queued is still being sent:
    // until they close they count toward the cap and the budget, and one whose output
    // stops moving is closed.
    std::vector<std::shared_ptr<ConsoleConnection>> m_draining;
    std::vector<OxaInterface*> m_devices;
    bool m_multiDevice = false;
    UserTable* m_users = nullptr;
    DataProviderRegistry* m_storage = nullptr;
    std::vector<std::string> m_datagramPublicReads;
    std::set<std::shared_ptr<Datagram>> m_datagrams;
    // Connections that had to log in, oldest first; those that since logged in or ended
    // are dropped as the front reaches them or when they outnumber the waiting ones.
    std::deque<std::weak_ptr<ConsoleConnection>> m_awaitingLogin;
    std::atomic<std::size_t> m_awaitingLoginCount{0};

    // Connections whose consoles wait for their turn; the manager is queued once for all.
    std::mutex m_readyMutex;
    std::vector<std::shared_ptr<ConsoleConnection>> m_ready;
    bool m_batchQueued = false;

    // Connections waiting for a write, replies first; one flush is asked for at a time.
    std::mutex m_writeMutex;
    std::vector<std::shared_ptr<ConsoleConnection>> m_replyWrites;
    std::vector<std::shared_ptr<ConsoleConnection>> m_noticeWrites;
    bool m_flushQueued = false;
    std::unique_ptr<FlushStep> m_flushStep;
    std::atomic<bool> m_flushStepQueued{false};
    // Shared with the consoles, which may outlive the server.
    std::shared_ptr<PeerLoginThrottle> m_peerLogins;

    OutputRoom m_outputRoom{OthersLinesWaitAboveBytes, ResultWaitsAboveBytes};
    // Consoles waiting for the output they made to be sent.
    std::atomic<std::size_t> m_paced{0};

    std::atomic<long long> m_outputBytes{0};
    std::atomic<long long> m_servedOutputBytes{0};
    std::atomic<long long> m_peakOutputBytes{0};
    // The most output unsent at once since the heap's pages last went back.
    std::atomic<long long> m_floodPeak{0};
    FreeMemory m_freeMemory;

    // Used on the I/O thread only.
    std::unique_ptr<boost::asio::ip::tcp::acceptor> m_acceptor;
    boost::asio::steady_timer m_acceptRetry;
    boost::asio::steady_timer m_sweep;
    std::unique_ptr<boost::asio::ip::udp::socket> m_datagramSocket;
    std::array<char, MaxDatagramBytes> m_receiveBuffer{};
    boost::asio::ip::udp::endpoint m_sender;

    std::unique_ptr<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> m_ownWork;
    std::thread m_runner;
};

} // namespace Kst
