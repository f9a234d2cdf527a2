#include "console/ConsoleManager.h"

#include "base/Exceptions.h"
#include "console/Console.h"
#include "console/DatagramConsole.h"
#include "net/DispatcherBase.h"
#include "console/SocketConsole.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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
    for (; digits < word.size() && word[digits] >= '0' && word[digits] <= '9'; ++digits)
        limit = std::min<unsigned long>(limit * 10 + static_cast<unsigned long>(word[digits] - '0'),
                                        std::numeric_limits<unsigned>::max());
    if (digits == 0)
        limit = 1000;
    if (limit == 0)
        return 0;
    return std::min<unsigned>(static_cast<unsigned>(static_cast<unsigned long>(std::rand()) % limit), MaxDelayMs);
}

bool isDelayLine(const std::string& line, std::vector<ConsoleToken>& tokens)
{
    Console::tokenize(line, tokens);
    return !tokens.empty() && tokens[0] == "delay";
}

} // namespace

template <typename Handler>
auto ConsoleManager::guarded(Handler handler)
{
    return [alive = m_alive, handler = std::move(handler)](auto&&... arguments) mutable {
        std::lock_guard<std::mutex> lock(alive->mutex);
        if (alive->alive)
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
    std::string reply;
    boost::asio::ip::udp::endpoint sender;
    boost::asio::steady_timer timer;
    // Lives from the datagram's first line to its last, so a login holds for the
    // datagram's later lines only.
    std::unique_ptr<DatagramConsole> console;
    std::chrono::milliseconds loginDelay{0};
};

// The lines of a datagram up to its next "delay", run in one turn of the dispatcher.
class ConsoleManager::DatagramStep : public DispatchHandler
{
public:
    DatagramStep(ConsoleManager& manager, std::shared_ptr<Datagram> datagram, std::size_t end, bool last)
        : m_manager(manager)
        , m_datagram(std::move(datagram))
        , m_end(end)
        , m_last(last)
    {
    }

    void dispatch(DispatcherBase&, bool cancelled) override
    {
        if (cancelled) {
            m_datagram->console.reset();
            return;
        }
        m_manager.runDatagramLines(*m_datagram, m_end, m_last);
        ConsoleManager& manager = m_manager;
        boost::asio::post(manager.m_io, manager.guarded([&manager, datagram = m_datagram] {
            const std::chrono::milliseconds delay = datagram->loginDelay;
            datagram->loginDelay = std::chrono::milliseconds(0);
            if (delay.count() > 0)
                manager.wait(datagram, static_cast<unsigned>(delay.count()));
            else
                manager.processDatagram(datagram);
        }));
    }

    bool matches(const void* key) const override { return key == &m_manager; }

private:
    ConsoleManager& m_manager;
    std::shared_ptr<Datagram> m_datagram;
    std::size_t m_end;
    bool m_last;
};

const std::string ConsoleManager::ExceptionReply = "Console Exception!";

ConsoleManager::ConsoleManager(boost::asio::io_context& io, DispatcherBase& dispatcher, LineCallback lineCallback,
                               OxaInterface& device, const boost::asio::ip::address& address, std::uint16_t port,
                               bool textMode, bool datagrams)
    : ConsoleManager(nullptr, &io, dispatcher, std::move(lineCallback), device, address, port, textMode, datagrams,
                     true)
{
}

ConsoleManager::ConsoleManager(DispatcherBase& dispatcher, LineCallback lineCallback, OxaInterface& device,
                               const boost::asio::ip::address& address, std::uint16_t port, bool textMode,
                               bool datagrams)
    : ConsoleManager(std::make_unique<boost::asio::io_context>(), nullptr, dispatcher, std::move(lineCallback), device,
                     address, port, textMode, datagrams, false)
{
}

ConsoleManager::ConsoleManager(DispatcherBase& dispatcher, OxaInterface& device,
                               const boost::asio::ip::address& address, std::uint16_t port, bool textMode,
                               bool datagrams)
    : ConsoleManager(
        dispatcher, [](Console& console, std::string& line) { line = console.processCommand(line); }, device, address,
        port, textMode, datagrams)
{
}

ConsoleManager::ConsoleManager(std::unique_ptr<boost::asio::io_context> ownIo, boost::asio::io_context* io,
                               DispatcherBase& dispatcher, LineCallback lineCallback, OxaInterface& device,
                               const boost::asio::ip::address& address, std::uint16_t port, bool textMode,
                               bool datagrams, bool reuseAddress)
    : m_ownIo(std::move(ownIo))
    , m_io(io ? *io : *m_ownIo)
    , m_dispatcher(dispatcher)
    , m_lineCallback(std::move(lineCallback))
    , m_device(device)
    , m_textMode(textMode)
    , m_alive(std::make_shared<Alive>())
    , m_acceptRetry(m_io)
{
    open(address, port, datagrams, reuseAddress);
    startAccept();
    if (m_datagramSocket)
        startReceive();
    if (m_ownIo) {
        m_ownWork = std::make_unique<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>>(
            m_ownIo->get_executor());
        m_runner = std::thread([this] {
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
    m_shuttingDown = true;
    {
        // From here no completion on the I/O thread touches the manager.
        std::lock_guard<std::mutex> lock(m_alive->mutex);
        m_alive->alive = false;
        boost::system::error_code ignored;
        if (m_acceptor)
            m_acceptor->close(ignored);
        m_acceptRetry.cancel();
        if (m_datagramSocket)
            m_datagramSocket->close(ignored);
    }
    std::vector<std::shared_ptr<SocketConsole>> connections;
    std::set<std::shared_ptr<Datagram>> datagrams;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        connections.swap(m_connections);
        datagrams.swap(m_datagrams);
    }
    // Joined outside the mutex: an ending connection thread may still need it.
    for (const std::shared_ptr<SocketConsole>& connection : connections)
        connection->shutdown();
    // Reaping requests and datagram turns still queued; a flushed turn drops its console.
    m_dispatcher.remove(this, true);
    for (const std::shared_ptr<Datagram>& datagram : datagrams)
        datagram->console.reset();
    if (m_ownIo) {
        m_ownWork.reset();
        m_ownIo->stop();
        m_runner.join();
    }
}

void ConsoleManager::open(const boost::asio::ip::address& address, std::uint16_t port, bool datagrams,
                          bool reuseAddress)
{
    try {
        const boost::asio::ip::tcp::endpoint endpoint(address, port);
        m_acceptor = std::make_unique<boost::asio::ip::tcp::acceptor>(m_io);
        m_acceptor->open(endpoint.protocol());
        if (reuseAddress)
            m_acceptor->set_option(boost::asio::socket_base::reuse_address(true));
        m_acceptor->bind(endpoint);
        m_acceptor->listen(boost::asio::socket_base::max_listen_connections);
        m_port = m_acceptor->local_endpoint().port();
        if (datagrams) {
            const boost::asio::ip::udp::endpoint datagramEndpoint(address, m_port);
            m_datagramSocket = std::make_unique<boost::asio::ip::udp::socket>(m_io);
            m_datagramSocket->open(datagramEndpoint.protocol());
            m_datagramSocket->bind(datagramEndpoint);
        }
    } catch (const boost::system::system_error&) {
        m_acceptor.reset();
        m_datagramSocket.reset();
        throw SocketException();
    }
}

// ---- settings ----

void ConsoleManager::setUserTable(UserTable* table)
{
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
    std::lock_guard<std::mutex> lock(m_mutex);
    m_multiDevice = on;
    for (const std::shared_ptr<SocketConsole>& connection : m_connections) {
        connection->setMultiDevice(on);
        for (OxaInterface* device : m_devices)
            connection->addDevice(*device);
    }
}

void ConsoleManager::addDevice(OxaInterface& device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::shared_ptr<SocketConsole>& connection : m_connections)
        connection->addDevice(device);
    if (std::find(m_devices.begin(), m_devices.end(), &device) == m_devices.end())
        m_devices.push_back(&device);
}

void ConsoleManager::removeDevice(OxaInterface& device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::shared_ptr<SocketConsole>& connection : m_connections)
        connection->removeDevice(device);
    m_devices.erase(std::remove(m_devices.begin(), m_devices.end(), &device), m_devices.end());
}

std::shared_ptr<SocketConsole> ConsoleManager::findConsole(const Console* console) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::shared_ptr<SocketConsole>& connection : m_connections) {
        if (static_cast<const Console*>(connection.get()) == console)
            return connection;
    }
    return nullptr;
}

std::size_t ConsoleManager::getConnectionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connections.size();
}

// ---- lines and reaping ----

void ConsoleManager::runLine(Console& console, std::string& line) noexcept
{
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

void ConsoleManager::connectionEnded()
{
    m_dispatcher.post(*this);
}

void ConsoleManager::dispatch(DispatcherBase&, bool cancelled)
{
    if (cancelled)
        return;
    try {
        std::vector<std::shared_ptr<SocketConsole>> ended;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (const std::shared_ptr<SocketConsole>& connection : m_connections) {
                if (connection->isStopped())
                    ended.push_back(connection);
            }
        }
        // Shut down outside the mutex, and listed until then: the count and findConsole
        // say a connection is gone only once its "exit" has run.
        for (const std::shared_ptr<SocketConsole>& connection : ended)
            connection->shutdown();
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const std::shared_ptr<SocketConsole>& connection : ended)
            m_connections.erase(std::remove(m_connections.begin(), m_connections.end(), connection),
                                m_connections.end());
    } catch (...) {
        // Reaping is tried again when the next connection ends.
    }
}

bool ConsoleManager::matches(const void* key) const
{
    return key == this;
}

// ---- connections ----

void ConsoleManager::startAccept()
{
    m_acceptor->async_accept(guarded([this](const boost::system::error_code& error, boost::asio::ip::tcp::socket peer) {
        accepted(error, std::move(peer));
    }));
}

void ConsoleManager::accepted(const boost::system::error_code& error, boost::asio::ip::tcp::socket peer)
{
    if (error) {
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
    peer.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_connections.size() >= MaxConnections) {
            refuse(std::move(peer));
        } else {
            try {
                auto connection = std::make_shared<SocketConsole>(
                    *this, m_device, std::make_unique<boost::asio::ip::tcp::socket>(std::move(peer)), m_textMode);
                if (m_multiDevice)
                    connection->setMultiDevice(true);
                if (m_users)
                    connection->setUserTable(m_users);
                connection->setStorage(m_storage);
                for (OxaInterface* device : m_devices)
                    connection->addDevice(*device);
                connection->start();
                m_connections.push_back(std::move(connection));
            } catch (const std::exception&) {
                // No threads or memory for this connection: it is closed, the others go on.
            }
        }
    }
    startAccept();
}

void ConsoleManager::refuse(boost::asio::ip::tcp::socket peer)
{
    auto socket = std::make_shared<boost::asio::ip::tcp::socket>(std::move(peer));
    const auto close = [socket](const boost::system::error_code&, std::size_t) {
        boost::system::error_code ignored;
        socket->shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
        socket->close(ignored);
    };
    if (m_textMode)
        boost::asio::async_write(*socket, boost::asio::buffer(SocketConsole::Greeting), close);
    else
        close(boost::system::error_code(), 0);
}

// ---- datagrams ----

void ConsoleManager::startReceive()
{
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
    if (m_shuttingDown || error == boost::asio::error::operation_aborted)
        return;
    // Only this machine may talk to the device without a connection.
    if (bytes > 0 && m_sender.address().is_loopback()) {
        auto datagram = std::make_shared<Datagram>(m_io);
        datagram->input.assign(m_receiveBuffer.data(), bytes);
        datagram->sender = m_sender;
        bool taken = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_datagrams.size() < MaxDatagramsInFlight)
                taken = m_datagrams.insert(datagram).second;
        }
        if (taken)
            processDatagram(datagram);
    }
    startReceive();
}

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
            datagram->position = next;
            if (tokens.size() < 2)
                continue;
            const unsigned delay = randomDelay(tokens[1].view());
            if (delay == 0)
                continue;
            wait(datagram, delay);
            return;
        }
        std::size_t segmentEnd = next;
        while (segmentEnd < input.size()) {
            const std::size_t following = lineEnd(input, segmentEnd);
            line.assign(input, segmentEnd, following - segmentEnd);
            if (isDelayLine(line, tokens))
                break;
            segmentEnd = afterLine(input, following);
        }
        m_dispatcher.post(std::make_unique<DatagramStep>(*this, datagram, segmentEnd, segmentEnd == input.size()));
        return;
    }
    // Delay lines after the last line left the console open; it ends where it runs.
    if (datagram->console) {
        m_dispatcher.post(std::make_unique<DatagramStep>(*this, datagram, input.size(), true));
        return;
    }
    sendReply(datagram);
}

void ConsoleManager::wait(const std::shared_ptr<Datagram>& datagram, unsigned milliseconds)
{
    datagram->timer.expires_after(std::chrono::milliseconds(milliseconds));
    datagram->timer.async_wait(
        guarded([this, datagram](const boost::system::error_code&) { processDatagram(datagram); }));
}

void ConsoleManager::runDatagramLines(Datagram& datagram, std::size_t end, bool last)
{
    if (!datagram.console) {
        auto console = std::make_unique<DatagramConsole>(m_device);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_multiDevice)
            console->setMultiDevice(true);
        if (m_users)
            console->setUserTable(m_users);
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
        datagram.position = afterLine(input, lineStop);
        if (line.empty())
            continue;
        runLine(*datagram.console, line);
        datagram.reply.append(line, 0, MaxDatagramBytes - std::min(MaxDatagramBytes, datagram.reply.size()));
        const std::chrono::milliseconds delay = datagram.console->takeLoginDelay();
        if (delay.count() > 0) {
            datagram.loginDelay = delay;
            last = false;
            break;
        }
    }
    if (last)
        datagram.console.reset();
}

void ConsoleManager::sendReply(const std::shared_ptr<Datagram>& datagram)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_datagrams.erase(datagram);
    }
    auto reply = std::make_shared<std::string>(std::move(datagram->reply));
    m_datagramSocket->async_send_to(boost::asio::buffer(*reply), datagram->sender,
                                    [reply](const boost::system::error_code&, std::size_t) {});
}

} // namespace Kst
