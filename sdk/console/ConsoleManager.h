#pragma once

#include "net/DispatchHandler.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Kst {

class Console;
class DataProviderRegistry;
class DispatcherBase;
class OxaInterface;
class SocketConsole;
class UserTable;

// The console server: every TCP connection gets a SocketConsole, every line runs on
// the dispatching thread through the line callback, and datagrams on the same port
// are answered when asked for. The manager is also the work item that reaps ended
// connections. Create it anywhere; destroy it on the dispatching thread (or once the
// dispatcher runs nothing more) and before the I/O service stops running.
class ConsoleManager : public DispatchHandler
{
public:
    // Replaces the line with its reply (empty: nothing is sent). Runs on the
    // dispatching thread; whatever it throws becomes ExceptionReply.
    using LineCallback = std::function<void(Console& console, std::string& line)>;

    static const std::string ExceptionReply;
    // An input line (or a WebSocket request head) longer than this ends its connection.
    static constexpr std::size_t MaxLineBytes = 64 * 1024;
    // Each connection's output queue and the lines its "pause" holds back; over either
    // bound the connection is closed.
    static constexpr std::size_t MaxQueuedTexts = 10000;
    static constexpr std::size_t MaxQueuedBytes = 16 * 1024 * 1024;
    // A further connection gets the greeting and is closed.
    static constexpr std::size_t MaxConnections = 256;
    static constexpr std::size_t MaxDatagramBytes = 2000;

    // Serves on the given I/O service, which must be run by another thread. Binds
    // address:port (port 0: a free port, see getPort()); datagrams false: no UDP socket
    // at all. SocketException when the port cannot be opened.
    ConsoleManager(boost::asio::io_context& io, DispatcherBase& dispatcher, LineCallback lineCallback,
                   OxaInterface& device, const boost::asio::ip::address& address, std::uint16_t port, bool textMode,
                   bool datagrams);
    // The same on an I/O service and thread of its own.
    ConsoleManager(DispatcherBase& dispatcher, LineCallback lineCallback, OxaInterface& device,
                   const boost::asio::ip::address& address, std::uint16_t port, bool textMode, bool datagrams);
    // Own I/O service; each line is run straight through its console, with no lock.
    ConsoleManager(DispatcherBase& dispatcher, OxaInterface& device, const boost::asio::ip::address& address,
                   std::uint16_t port, bool textMode, bool datagrams);
    ~ConsoleManager() override;

    ConsoleManager(const ConsoleManager&) = delete;
    ConsoleManager& operator=(const ConsoleManager&) = delete;

    // The port the server listens on.
    std::uint16_t getPort() const { return m_port; }

    // For consoles created from now on; none of them owned.
    void setUserTable(UserTable* table);
    void setStorage(DataProviderRegistry* storage);
    // On the dispatching thread: they change every console.
    void setMultiDevice(bool on);
    void addDevice(OxaInterface& device);
    void removeDevice(OxaInterface& device);

    // The listed connection of that console, or none; the owner keeps it alive after
    // it is reaped.
    std::shared_ptr<SocketConsole> findConsole(const Console* console) const;
    std::size_t getConnectionCount() const;

    // Reaps the connections whose threads have both ended.
    void dispatch(DispatcherBase& dispatcher, bool cancelled) override;
    bool matches(const void* key) const override;

    // For the connections.
    DispatcherBase& getDispatcher() const { return m_dispatcher; }
    // Runs the line callback; never throws.
    void runLine(Console& console, std::string& line) noexcept;
    // A connection thread has ended: reaping is due.
    void connectionEnded();

private:
    struct Datagram;
    class DatagramStep;
    // Shared with every completion on the I/O thread, so a late one finds the manager
    // gone; the completions run holding the mutex.
    struct Alive
    {
        std::mutex mutex;
        bool alive = true;
    };

    ConsoleManager(std::unique_ptr<boost::asio::io_context> ownIo, boost::asio::io_context* io,
                   DispatcherBase& dispatcher, LineCallback lineCallback, OxaInterface& device,
                   const boost::asio::ip::address& address, std::uint16_t port, bool textMode, bool datagrams,
                   bool reuseAddress);

    template <typename Handler>
    auto guarded(Handler handler);
    void open(const boost::asio::ip::address& address, std::uint16_t port, bool datagrams, bool reuseAddress);
    void startAccept();
    void accepted(const boost::system::error_code& error, boost::asio::ip::tcp::socket peer);
    void refuse(boost::asio::ip::tcp::socket peer);
    void startReceive();
    void received(const boost::system::error_code& error, std::size_t bytes);
    // On the I/O thread: goes on with the datagram's lines where it stopped.
    void processDatagram(const std::shared_ptr<Datagram>& datagram);
    void wait(const std::shared_ptr<Datagram>& datagram, unsigned milliseconds);
    void sendReply(const std::shared_ptr<Datagram>& datagram);
    // On the dispatching thread.
    void runDatagramLines(Datagram& datagram, std::size_t end, bool last);

    // Declared first so it is destroyed last: every socket lives on it.
    std::unique_ptr<boost::asio::io_context> m_ownIo;
    boost::asio::io_context& m_io;
    DispatcherBase& m_dispatcher;
    LineCallback m_lineCallback;
    OxaInterface& m_device;
    const bool m_textMode;
    std::uint16_t m_port = 0;
    std::shared_ptr<Alive> m_alive;
    std::atomic<bool> m_shuttingDown{false};

    // Guards the connection list, the device list and the settings for new consoles.
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<SocketConsole>> m_connections;
    std::vector<OxaInterface*> m_devices;
    bool m_multiDevice = false;
    UserTable* m_users = nullptr;
    DataProviderRegistry* m_storage = nullptr;
    std::set<std::shared_ptr<Datagram>> m_datagrams;

    // Used on the I/O thread only.
    std::unique_ptr<boost::asio::ip::tcp::acceptor> m_acceptor;
    boost::asio::steady_timer m_acceptRetry;
    std::unique_ptr<boost::asio::ip::udp::socket> m_datagramSocket;
    std::array<char, MaxDatagramBytes> m_receiveBuffer{};
    boost::asio::ip::udp::endpoint m_sender;

    std::unique_ptr<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> m_ownWork;
    std::thread m_runner;
};

} // namespace Kst
