/*
 * Turns the bytes a connection has read into console lines, runs them one at a time and queues
 * what they answer. Control enters through processInput, which takes new bytes into m_input, asks
 * cutInput for the next piece, hands it to runInput and ends in deliverReply; m_used and m_scanned
 * mark how far that buffer has been used and searched. A held login reply, an unfinished pump or a
 * wait in mustWait stops the loop, and a later turn resumes from the members. start comes first,
 * and shutdown runs the console's last line, "exit".
 */
#include "console/SocketConsole.h"

#include "console/ConsoleConnection.h"
#include "console/ConsoleManager.h"
#include "console/OutputCause.h"
#include "net/WebSocketFrame.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <utility>

namespace Kst {

namespace {

const char Backspace = 8;
// Raw input of a block write is run in pieces of this size.
const ULong RawChunk = 1000;
// A block read is pumped while less than this much output waits to be sent.
const std::size_t PumpWindow = 256 * 1024;
const std::size_t TwoKeyBodyBytes = 8;
// The longest a connection's input runs before the other connections get their turn.
const std::chrono::milliseconds TurnTime(2);

// Each backspace takes itself and the byte before it out.
void editBackspaces(std::string& line)
{
    // Compacts in place, since the write position never passes the read position: "ab", backspace,
    // "c" leaves "ac". A backspace with nothing kept before it is dropped, so kept cannot fall
    // below zero.
    std::size_t kept = 0;
    for (const char byte : line) {
        if (byte != Backspace)
            line[kept++] = byte;
        else if (kept > 0)
            --kept;
    }
    line.resize(kept);
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

const std::uint8_t* bytesAt(const std::string& text, std::size_t offset)
{
    return reinterpret_cast<const std::uint8_t*>(text.data()) + offset;
}

} // namespace

const std::string SocketConsole::Greeting = "Oxanet Console\r\n";

SocketConsole::SocketConsole(ConsoleManager& manager, OxaInterface& device,
                             std::shared_ptr<ConsoleConnection> connection, bool textMode)
    : Console(device, false)
    , m_manager(manager)
    , m_connection(std::move(connection))
    , m_textMode(textMode)
{
}

SocketConsole::~SocketConsole()
{
    // Normally shut down already; otherwise its socket must not outlive it unserved.
    if (!m_shutDown)
        m_connection->abort();
}

void SocketConsole::start()
{
    // The greeting is queued before reading starts, so no reply can come ahead of it.
    if (m_textMode && m_connection->queue(Greeting, true) == ConsoleConnection::Queued::NeedsWrite)
        m_connection->writeQueued();
    m_connection->startReading();
}

void SocketConsole::output(const std::string& text)
{
    if (m_connection->queue(text, false) == ConsoleConnection::Queued::NeedsWrite)
        m_manager.requestWrite(m_connection, false);
}

void SocketConsole::queue(const std::string& text, bool raw, bool direct)
{
    if (m_connection->queue(text, raw, direct) == ConsoleConnection::Queued::NeedsWrite)
        m_manager.requestWrite(m_connection, true);
}

void SocketConsole::delayLogin(std::chrono::milliseconds delay)
{
    // Delays add up when one line asks for more than one: 100 ms and 200 ms hold its reply for 300
    // ms. runInput takes the sum and clears it.
    m_loginDelay += delay;
}

// ---- running input ----

SocketConsole::Turn SocketConsole::processInput()
{
    if (m_shutDown)
        return Turn::Ended;
    const auto turnEnd = std::chrono::steady_clock::now() + TurnTime;
    bool yielded = false;
    // The end of input is remembered, since the bytes taken with it may need several turns to run.
    if (m_connection->takeInput(m_input))
        m_inputEnded = true;
    // A held reply goes out before the loop cuts more, so replies keep the order of their lines.
    // Until its time has come, m_holdingReply keeps the loop from starting.
    if (m_holdingReply && std::chrono::steady_clock::now() >= m_heldUntil) {
        m_holdingReply = false;
        std::string reply;
        reply.swap(m_heldReply);
        const OutputCause::Scope scope(&m_connection->cause());
        deliverReply(reply, m_heldPump, m_heldRunning);
    }
    bool partial = false;
    bool waiting = false;
    // Pacing is worked out anew in each turn; mustWait sets it again if the output still waits.
    setPaced(false);
    while (!m_finished && !m_holdingReply) {
        // A pump that stopped at its window leaves m_pumpLeft above zero, so the lines behind the
        // block stay in m_input until a later turn.
        if (m_pumpLeft > 0 && !pump())
            break;
        // Asked before anything is cut, so a line that must wait stays where it is.
        if ((unused() > 0 || !m_frameLines.empty()) && mustWait()) {
            waiting = true;
            break;
        }
        const Cut cut = cutInput(m_text);
        if (cut == Cut::NeedMore) {
            partial = unused() > 0;
            break;
        }
        if (cut == Cut::Consumed)
            continue;
        if (cut == Cut::Refused) {
            m_finished = true;
            m_connection->abort();
            break;
        }
        if (cut == Cut::Ended) {
            finish();
            break;
        }
        runInput(m_text);
        // The clock is read after a line has run, so a turn that reaches a line gets through at
        // least one, however slow it is.
        if (std::chrono::steady_clock::now() >= turnEnd) {
            yielded = true;
            break;
        }
    }
    // Used bytes are erased once per turn, not after each line, which would move the rest of the
    // buffer each time. m_scanned shifts along: with 10 bytes used and 14 scanned it becomes 4.
    if (m_used > 0) {
        m_input.erase(0, m_used);
        m_scanned -= std::min(m_scanned, m_used);
        m_used = 0;
    }
    // Whatever the peer sent before it stopped has run: the connection ends.
    if (m_inputEnded && !yielded && !waiting && !m_finished && !m_holdingReply && m_pumpLeft == 0)
        finish();
    m_connection->setHeldInput(m_input.size(), partial);
    // Without a user table the connection counts as logged in from the start; with one, it takes a
    // user id other than 0.
    m_connection->setLoggedIn(!getUserTable() || getAddress().getUserId() != 0);
    if (m_connection->hasEnded())
        return Turn::Ended;
    return yielded ? Turn::Yielded : Turn::Done;
}

bool SocketConsole::mustWait()
{
    if (!m_connection->cause().wakeBelow(ConsoleManager::MakerWaitsAtBytes)) {
        setPaced(true);
        return true;
    }
    return !m_manager.mayRunLine(m_connection);
}

void SocketConsole::setPaced(bool paced)
{
    // The manager hears of changes alone, so repeated calls with the same state do not disturb its
    // count.
    if (paced != m_paced) {
        m_paced = paced;
        m_manager.setPaced(paced);
    }
}

void SocketConsole::runInput(std::string& text)
{
    // Whatever the line makes, here and for subscribers, counts as this connection's.
    const OutputCause::Scope scope(&m_connection->cause());
    // runLine puts the reply into the same string, so the size of the input is noted first.
    const std::size_t inputSize = text.size();
    m_manager.runLine(*this, text);
    // Noted now and carried along, because a delayed reply is delivered later and must still end
    // the connection if this line stopped the console.
    const bool running = isRunning();
    // text is the reply by now: in text mode, one that starts with "readr" is followed by block
    // bytes, which pump fetches.
    const ULong readPending = m_textMode && startsWith(text, "readr") ? getReadPending() : 0;
    if (!countPaused(inputSize)) {
        m_finished = true;
        m_connection->abort();
        return;
    }
    if (m_loginDelay.count() > 0) {
        const std::chrono::milliseconds delay = m_loginDelay;
        m_loginDelay = std::chrono::milliseconds(0);
        m_holdingReply = true;
        m_heldUntil = std::chrono::steady_clock::now() + delay;
        // The reply and what follows from it are parked for processInput; m_holdingReply stops the
        // loop there, so no later line runs in between.
        m_heldReply.swap(text);
        m_heldPump = readPending;
        m_heldRunning = running;
        m_connection->wakeAfter(delay);
        return;
    }
    deliverReply(text, readPending, running);
}

void SocketConsole::deliverReply(std::string& text, ULong pump, bool running)
{
    if (!text.empty())
        queue(text, false);
    text.clear();
    if (pump > 0) {
        // Whatever else this connection is told waits until the block's bytes are out.
        m_pumpLeft = pump;
        // Comes after the reply was queued, which therefore leaves ahead of the block.
        m_connection->hold();
    }
    if (!running)
        finish();
}

bool SocketConsole::pump()
{
    std::string chunk;
    while (m_pumpLeft > 0 && isRunning()) {
        if (m_connection->backlog() >= PumpWindow) {
            // Pumping stops at 262144 waiting bytes and resumes below 131072, so a turn is not
            // spent on each small drain.
            m_connection->wakeBelowBacklog(PumpWindow / 2);
            return false;
        }
        // The empty string goes in and comes back holding the next block bytes. They are queued as
        // direct to pass the hold that deliverReply set.
        m_manager.runLine(*this, chunk);
        // A chunk of nothing would pump for ever.
        if (chunk.empty())
            break;
        queue(chunk, true, true);
        // The last chunk may be larger than what is left; the min keeps the unsigned count from
        // wrapping: 300 left and a chunk of 1000 gives 0.
        m_pumpLeft -= std::min<ULong>(m_pumpLeft, static_cast<ULong>(chunk.size()));
        chunk.clear();
    }
    // Also reached when the console stopped or gave an empty chunk: the rest of the count is
    // dropped and the held output released.
    m_pumpLeft = 0;
    if (m_connection->release() == ConsoleConnection::Queued::NeedsWrite)
        m_manager.requestWrite(m_connection, true);
    return true;
}

bool SocketConsole::countPaused(std::size_t inputSize)
{
    // Called after the line ran, so the line that brings the pause about is counted too. The first
    // one that leaves the console unpaused clears both counts.
    if (!isPaused()) {
        m_pausedLines = 0;
        m_pausedBytes = 0;
        return true;
    }
    ++m_pausedLines;
    m_pausedBytes += inputSize;
    return m_pausedLines <= ConsoleManager::MaxQueuedTexts && m_pausedBytes <= ConsoleManager::MaxQueuedBytes;
}

void SocketConsole::finish()
{
    // Ends the loop in processInput and tells shutdown to let queued output go out instead of
    // aborting.
    m_finished = true;
    m_connection->finish();
}

void SocketConsole::shutdown()
{
    if (m_shutDown)
        return;
    // Set first: a second call returns at once, and processInput and the destructor see that the
    // connection was dealt with.
    m_shutDown = true;
    setPaced(false);
    // A connection that finished sends what it queued ("bye"); any other closes now.
    if (!m_finished)
        m_connection->abort();
    m_finished = true;
    // A block transfer cut off here is dropped, and "exit" is not taken for block bytes.
    abortTransfer();
    std::string exitLine = "exit\r\n";
    m_manager.runLine(*this, exitLine);
}

// ---- cutting input ----

SocketConsole::Cut SocketConsole::cutInput(std::string& text)
{
    // Lines of a frame already decoded run before new bytes are looked at, which keeps them in the
    // order sent. One is handed out per call, so processInput can wait or yield between them.
    if (!m_frameLines.empty()) {
        text.swap(m_frameLines.front());
        m_frameLines.pop_front();
        return Cut::Input;
    }
    return m_textMode ? cutText(text) : cutWebSocket(text);
}

SocketConsole::Cut SocketConsole::cutText(std::string& text)
{
    // Block bytes of a running "write" go in unedited, whatever they hold.
    const ULong raw = getWritePending();
    if (raw > 0) {
        // With 2500 bytes pending a piece of 1000 is wanted, with 500 pending one of 500. A piece
        // is awaited whole, and bytes beyond the pending count stay in m_input for the next cut.
        const std::size_t want = std::min(RawChunk, raw);
        if (unused() < want)
            return Cut::NeedMore;
        text.assign(m_input, m_used, want);
        m_used += want;
        m_scanned = m_used;
        return Cut::Input;
    }
    // A line ends at its line feed, which it keeps.
    const std::size_t limit = ConsoleManager::MaxLineBytes + 1;
    // Bytes searched earlier are skipped, so a long line arriving in small parts is not searched
    // from its start each time.
    const std::size_t end = m_input.find('\n', std::max(m_scanned, m_used));
    if (end == std::string::npos) {
        m_scanned = m_input.size();
        // A line may hold MaxLineBytes and its line feed. Input that exceeds this with no line
        // feed in sight is given up instead of being buffered further.
        return unused() > limit ? Cut::Refused : Cut::NeedMore;
    }
    const std::size_t length = end + 1 - m_used;
    if (length > limit)
        return Cut::Refused;
    text.assign(m_input, m_used, length);
    m_used = end + 1;
    m_scanned = m_used;
    editBackspaces(text);
    return Cut::Input;
}

SocketConsole::Cut SocketConsole::cutHeadLine(std::string& line)
{
    // The whole request head shares the line bound.
    const std::size_t end = m_input.find('\n', std::max(m_scanned, m_used));
    if (end == std::string::npos) {
        m_scanned = m_input.size();
        // m_headBytes holds the lines already cut; adding the unfinished one puts many short
        // headers and one long header under the same bound.
        return m_headBytes + unused() > ConsoleManager::MaxLineBytes ? Cut::Refused : Cut::NeedMore;
    }
    const std::size_t length = end + 1 - m_used;
    m_headBytes += length;
    if (m_headBytes > ConsoleManager::MaxLineBytes)
        return Cut::Refused;
    line.assign(m_input, m_used, length);
    m_used = end + 1;
    m_scanned = m_used;
    return Cut::Input;
}

SocketConsole::Cut SocketConsole::cutWebSocket(std::string& text)
{
    // Each stage takes its next unit off m_input or asks for more, and m_stage carries the
    // position to the next call. Consumed sends processInput round its loop again without running
    // anything.
    switch (m_stage) {
    case WebSocketStage::RequestLine: {
        const Cut cut = cutHeadLine(text);
        if (cut != Cut::Input)
            return cut;
        std::vector<ConsoleToken> words;
        tokenize(text, words);
        if (words.size() != 3) {
            std::cout << "Expected 3 tokens" << std::endl;
            m_stage = WebSocketStage::Done;
            return Cut::Ended;
        }
        m_requestPath = std::string(words[1].view());
        m_requestVersion = std::string(words[2].view());
        m_stage = WebSocketStage::Headers;
        return Cut::Consumed;
    }
    case WebSocketStage::Headers: {
        const Cut cut = cutHeadLine(text);
        if (cut != Cut::Input)
            return cut;
        // The blank line ends the head; handshake picks the protocol by the headers gathered so
        // far.
        if (text == "\r\n")
            return handshake();
        std::string name;
        std::string value;
        // A header given twice keeps its last value, and a line that does not parse is skipped.
        if (parseWebSocketHeaderLine(text, name, value))
            m_headers[name] = value;
        return Cut::Consumed;
    }
    case WebSocketStage::TwoKeyBody: {
        if (unused() < TwoKeyBodyBytes)
            return Cut::NeedMore;
        const std::string body = m_input.substr(m_used, TwoKeyBodyBytes);
        m_used += TwoKeyBodyBytes;
        std::cout << "Got body data\r\n";
        const auto header = [this](const char* name) {
            const auto found = m_headers.find(name);
            return found == m_headers.end() ? std::string() : found->second;
        };
        const WebSocketTwoKey key1 = readWebSocketTwoKey(header("Sec-WebSocket-Key1"));
        const WebSocketTwoKey key2 = readWebSocketTwoKey(header("Sec-WebSocket-Key2"));
        std::printf("Key1 = %d num spaces = %d\r\n", static_cast<int>(key1.number), static_cast<int>(key1.spaces));
        std::printf("Key2 = %d num spaces = %d\r\n", static_cast<int>(key2.number), static_cast<int>(key2.spaces));
        std::fflush(stdout);
        std::string answer;
        // A key without a space would divide by zero: such a request is refused.
        if (!webSocketTwoKeyAnswer(key1, key2, body, answer)) {
            m_stage = WebSocketStage::Done;
            return Cut::Ended;
        }
        const std::string response = webSocketTwoKeyResponse(m_requestVersion, m_requestPath, m_headers);
        std::cout << "Sending response" << std::endl << response << std::flush;
        m_connection->setFraming(ConsoleConnection::Framing::TwoKey);
        queue(response + answer, true);
        m_stage = WebSocketStage::FramesTwoKey;
        return Cut::Consumed;
    }
    case WebSocketStage::Frames6455: {
        std::string payload;
        std::size_t size = 0;
        switch (decodeWebSocketFrame(bytesAt(m_input, m_used), unused(), payload, size)) {
        case WebSocketFrameStatus::Complete:
            m_used += size;
            // One frame may carry several lines; they are stored here, and cutInput hands them out
            // from its next call on.
            for (std::string& piece : splitWebSocketLines(payload))
                m_frameLines.push_back(std::move(piece));
            return Cut::Consumed;
        case WebSocketFrameStatus::Incomplete:
            return Cut::NeedMore;
        default:
            m_stage = WebSocketStage::Done;
            return Cut::Ended;
        }
    }
    case WebSocketStage::FramesTwoKey: {
        std::size_t size = 0;
        switch (
            decodeWebSocketTwoKeyFrame(bytesAt(m_input, m_used), unused(), text, size, ConsoleManager::MaxLineBytes)) {
        // The payload was decoded right into text and runs as one input, without passing through
        // m_frameLines.
        case WebSocketFrameStatus::Complete:
            m_used += size;
            return Cut::Input;
        case WebSocketFrameStatus::Closing:
            // The closing handshake: 0xFF answered, one more byte read, then 0x00.
            m_used += size;
            queue(std::string(1, '\xFF'), true);
            m_stage = WebSocketStage::TwoKeyClosing;
            return Cut::Consumed;
        case WebSocketFrameStatus::Incomplete:
            m_used += size;
            return Cut::NeedMore;
        default:
            return Cut::Refused;
        }
    }
    case WebSocketStage::TwoKeyClosing:
        if (unused() < 1)
            return Cut::NeedMore;
        ++m_used;
        queue(std::string(1, '\0'), true);
        m_stage = WebSocketStage::Done;
        return Cut::Ended;
    case WebSocketStage::Done:
        break;
    }
    return Cut::Ended;
}

SocketConsole::Cut SocketConsole::handshake()
{
    const auto key = m_headers.find("Sec-WebSocket-Key");
    // Sec-WebSocket-Key belongs to RFC 6455. A request without it is taken as the older two-key
    // form, whose 8 body bytes must be read before it can be answered.
    if (key == m_headers.end()) {
        m_stage = WebSocketStage::TwoKeyBody;
        return Cut::Consumed;
    }
    const std::string response = webSocketResponse(m_requestVersion, webSocketAcceptValue(key->second));
    std::cout << "Sending response" << std::endl << response << std::flush;
    m_connection->setFraming(ConsoleConnection::Framing::Rfc6455);
    queue(response, true);
    m_stage = WebSocketStage::Frames6455;
    return Cut::Consumed;
}

} // namespace Kst
