#pragma once

#include "console/Console.h"
#include "net/WebSocketHandshake.h"

#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Kst {

class BoostSocketBase;
class ConsoleManager;
class OxaSocketStream;

// The console of one connection. Its reader thread turns input into lines, hands each
// to the dispatching thread and queues the reply; its writer thread sends the queue.
// Notifications are queued by the dispatching thread while a line runs, so they leave
// before that line's reply. Every queue is bounded: a peer that overruns one loses its
// connection, nobody else waits for it.
class SocketConsole : public Console
{
public:
    // First bytes of a text connection.
    static const std::string Greeting;

    // The socket is connected. textMode false: a WebSocket upgrade comes first.
    SocketConsole(ConsoleManager& manager, OxaInterface& device, std::unique_ptr<boost::asio::ip::tcp::socket> socket,
                  bool textMode);
    // Over a local channel that never opens: the connection ends as soon as it starts.
    SocketConsole(ConsoleManager& manager, OxaInterface& device, const std::string& channelName, bool textMode);
    ~SocketConsole() override;

    // Queues the greeting in text mode, then starts the writer and the reader.
    void start();
    // Any thread. Dropped once the connection is ending.
    void output(const std::string& text) override;
    // Ends the connection on the dispatching thread: the console's "exit" runs, its
    // queued lines are flushed unrun, the socket closes and both threads are joined.
    void shutdown();
    // Both threads have ended; the connection waits to be reaped.
    bool isStopped() const;
    ConsoleManager& getManager() const { return m_manager; }

protected:
    // Holds this connection's answer back on its reader thread only.
    void delayLogin(std::chrono::milliseconds delay) override;

private:
    struct Outgoing
    {
        std::string text;
        // Block bytes to pump after the text ("readr").
        ULong pump = 0;
        // Sent as it is, unframed (the WebSocket handshake).
        bool raw = false;
    };

    SocketConsole(ConsoleManager& manager, OxaInterface& device, std::unique_ptr<BoostSocketBase> socket,
                  bool textMode);

    void readerMain();
    void writerMain();
    void readText();
    void readWebSocket();
    void handshake6455(const std::string& version, const WebSocketHeaders& headers);
    void handshakeTwoKey(const std::string& version, const std::string& path, const WebSocketHeaders& headers);
    // Up to and including the next line feed; false when more than limit bytes come
    // first. used counts the bytes read so far against the limit.
    bool readLine(std::string& line, std::size_t& used, std::size_t limit);
    // Runs one input and queues its reply; false once the connection is to end.
    bool processInput(std::string& text, ULong* rawExpected);
    // Hands the text to the dispatching thread and waits, with lock held, until it
    // ran or was flushed; false when it did not run.
    bool runLine(std::string& text, std::condition_variable& wake, std::unique_lock<std::mutex>& lock);
    // False when the lines held back by "pause" exceed the bounds.
    bool countPaused(std::size_t inputSize);
    void queueLocked(Outgoing item);
    void queueRaw(std::string text);
    // With the mutex held: drops the queue, closes the socket and wakes every wait.
    void closeLocked();
    void writeLoop();
    void send(const Outgoing& item, bool framing6455);
    void pump(ULong bytes);

    ConsoleManager& m_manager;
    const bool m_textMode;

    // Guards everything below but the socket, the stream and the threads.
    mutable std::mutex m_mutex;
    std::condition_variable m_lineDone;
    std::condition_variable m_pumpDone;
    std::condition_variable m_outputReady;
    std::deque<Outgoing> m_queue;
    // Queued or being sent.
    std::size_t m_pendingTexts = 0;
    std::size_t m_pendingBytes = 0;
    bool m_closing = false;
    bool m_readerEnded = false;
    bool m_writerEnded = false;
    bool m_framing6455 = false;
    // Set by the dispatching thread while a line runs, read after it ran.
    std::chrono::milliseconds m_loginDelay{0};
    std::size_t m_pausedLines = 0;
    std::size_t m_pausedBytes = 0;

    std::unique_ptr<BoostSocketBase> m_socket;
    std::unique_ptr<OxaSocketStream> m_stream;
    std::thread m_reader;
    std::thread m_writer;
};

} // namespace Kst
