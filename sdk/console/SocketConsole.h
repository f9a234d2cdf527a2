#pragma once

#include "console/Console.h"
#include "net/WebSocketHandshake.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>

namespace Kst {

class ConsoleConnection;
class ConsoleManager;

// The console of one connection, on the dispatching thread: takes what its connection
// read, cuts it into lines (or raw block pieces, or WebSocket frames), runs each through
// the manager's line callback in order and queues the reply. Notifications are queued as
// they happen, so a notification a line causes leaves before that line's reply. A login
// delay, a block read being pumped and "exit" hold the connection's later input, and so
// does output that its lines and requests made while it still waits to be sent, here or
// in other connections (ConsoleManager::MakerWaitsAtBytes), and room another connection
// keeps for what lines make (ConsoleManager::OthersLinesWaitAboveBytes): both only while
// that output moves.
class SocketConsole : public Console
{
public:
    // First bytes of a text connection.
    static const std::string Greeting;

    // textMode false: a WebSocket upgrade comes first.
    SocketConsole(ConsoleManager& manager, OxaInterface& device, std::shared_ptr<ConsoleConnection> connection,
                  bool textMode);
    ~SocketConsole() override;

    // On the I/O thread, once listed: sends the greeting in text mode and starts reading.
    void start();
    // Any thread. Dropped once the connection is ending.
    void output(const std::string& text) override;
    enum class Turn
    {
        // Everything that could run ran.
        Done,
        // The turn's time ran out with complete input left: another turn is due.
        Yielded,
        // The connection has ended and is to be shut down.
        Ended
    };
    // Dispatching thread: runs the complete input that arrived, in order, as far as
    // nothing holds it, for at most a few milliseconds, so that a connection that sends
    // in bulk takes turns with the others.
    Turn processInput();
    // Ends the connection on the dispatching thread: the console's "exit" runs, a
    // transfer in progress is dropped and the socket closes (after what is queued was
    // sent when the connection was finishing, at once otherwise).
    void shutdown();
    // A connection of one of the process's own clients (InProcessClients); set before start().
    void setOwnProcess(bool own) { m_ownProcess = own; }
    bool isOwnProcess() const { return m_ownProcess; }
    ConsoleManager& getManager() const { return m_manager; }
    ConsoleConnection& getConnection() const { return *m_connection; }

protected:
    // Holds this connection's answer back; its later input waits too.
    void delayLogin(std::chrono::milliseconds delay) override;

private:
    // Where the WebSocket opening is.
    enum class WebSocketStage
    {
        RequestLine,
        Headers,
        TwoKeyBody,
        Frames6455,
        FramesTwoKey,
        TwoKeyClosing,
        Done
    };
    // What cutting the next input gave.
    enum class Cut
    {
        Input,
        // Nothing to run yet: more bytes are needed.
        NeedMore,
        // Consumed without running anything (a header line, a handshake).
        Consumed,
        // The connection ends (refused input, a closing handshake).
        Ended,
        // The input breaks a bound: the connection is closed.
        Refused
    };

    Cut cutInput(std::string& text);
    Cut cutText(std::string& text);
    Cut cutWebSocket(std::string& text);
    // A line of the request head, line end included, within the head's bound.
    Cut cutHeadLine(std::string& line);
    Cut handshake();
    void runInput(std::string& text);
    void deliverReply(std::string& text, ULong pump, bool running);
    // Pumps the pending block read while the connection's backlog allows; true when done.
    bool pump();
    // Whether the next input waits: for the output this connection made to be sent, or
    // for room in another connection's output. It is given its turn when that changes.
    bool mustWait();
    void setPaced(bool paced);
    // False when the lines held back by "pause" exceed the bounds.
    bool countPaused(std::size_t inputSize);
    void queue(const std::string& text, bool raw, bool direct = false);
    void requestWrite();
    void finish();
    std::size_t unused() const { return m_input.size() - m_used; }

    ConsoleManager& m_manager;
    std::shared_ptr<ConsoleConnection> m_connection;
    const bool m_textMode;
    bool m_ownProcess = false;

    // Everything below on the dispatching thread only.
    // Taken input; the bytes before m_used have run.
    std::string m_input;
    std::size_t m_used = 0;
    // How far the search for the next line end has looked.
    std::size_t m_scanned = 0;
    bool m_inputEnded = false;
    bool m_finished = false;
    bool m_shutDown = false;
    std::string m_text;
    std::deque<std::string> m_frameLines;

    std::chrono::milliseconds m_loginDelay{0};
    // A reply held back by a login delay until m_heldUntil.
    bool m_holdingReply = false;
    std::chrono::steady_clock::time_point m_heldUntil;
    std::string m_heldReply;
    ULong m_heldPump = 0;
    bool m_heldRunning = true;
    ULong m_pumpLeft = 0;
    std::size_t m_pausedLines = 0;
    std::size_t m_pausedBytes = 0;
    // Counted by the manager as waiting for its output to be sent.
    bool m_paced = false;

    WebSocketStage m_stage = WebSocketStage::RequestLine;
    std::size_t m_headBytes = 0;
    std::string m_requestVersion;
    std::string m_requestPath;
    WebSocketHeaders m_headers;
};

} // namespace Kst
