#include "console/SocketConsole.h"

#include "base/Exceptions.h"
#include "net/BoostIPC.h"
#include "net/BoostSocket.h"
#include "console/ConsoleManager.h"
#include "net/DispatcherBase.h"
#include "console/HandlerInfo.h"
#include "net/WebSocketFrame.h"
#include "values/OxaSocketStream.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <utility>

namespace Kst {

namespace {

const char Backspace = 8;
// Raw input of a block write is read in pieces of this size.
const ULong RawChunk = 1000;

// Each backspace takes itself and the byte before it out.
void editBackspaces(std::string& line)
{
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

} // namespace

const std::string SocketConsole::Greeting = "Oxanet Console\r\n";

SocketConsole::SocketConsole(ConsoleManager& manager, OxaInterface& device,
                             std::unique_ptr<boost::asio::ip::tcp::socket> socket, bool textMode)
    : SocketConsole(manager, device, std::make_unique<BoostSocket>(std::move(socket)), textMode)
{
}

SocketConsole::SocketConsole(ConsoleManager& manager, OxaInterface& device, const std::string& channelName,
                             bool textMode)
    : SocketConsole(manager, device, std::make_unique<BoostIPC>(channelName, false), textMode)
{
}

SocketConsole::SocketConsole(ConsoleManager& manager, OxaInterface& device, std::unique_ptr<BoostSocketBase> socket,
                             bool textMode)
    : Console(device, false)
    , m_manager(manager)
    , m_textMode(textMode)
    , m_socket(std::move(socket))
    , m_stream(std::make_unique<OxaSocketStream>(*m_socket, BoostSocket::bufferSize, BoostSocket::bufferSize))
{
}

SocketConsole::~SocketConsole()
{
    // Normally shut down already; otherwise nothing of this console may stay queued.
    if (m_reader.joinable() || m_writer.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            closeLocked();
        }
        m_manager.getDispatcher().remove(static_cast<const Console*>(this), true);
        if (m_reader.joinable())
            m_reader.join();
        if (m_writer.joinable())
            m_writer.join();
    }
}

void SocketConsole::start()
{
    if (m_textMode)
        output(Greeting);
    m_writer = std::thread(&SocketConsole::writerMain, this);
    try {
        m_reader = std::thread(&SocketConsole::readerMain, this);
    } catch (...) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            closeLocked();
        }
        m_writer.join();
        throw;
    }
}

void SocketConsole::output(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    queueLocked(Outgoing{text});
}

void SocketConsole::queueRaw(std::string text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    queueLocked(Outgoing{std::move(text), 0, true});
}

void SocketConsole::queueLocked(Outgoing item)
{
    if (m_closing || m_readerEnded)
        return;
    const std::size_t size = item.text.size();
    if (m_pendingTexts >= ConsoleManager::MaxQueuedTexts || m_pendingBytes + size > ConsoleManager::MaxQueuedBytes) {
        closeLocked();
        return;
    }
    m_queue.push_back(std::move(item));
    ++m_pendingTexts;
    m_pendingBytes += size;
    m_outputReady.notify_one();
}

void SocketConsole::closeLocked()
{
    m_closing = true;
    m_queue.clear();
    m_socket->close();
    m_lineDone.notify_all();
    m_pumpDone.notify_all();
    m_outputReady.notify_all();
}

void SocketConsole::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        closeLocked();
    }
    // A block transfer cut off here is dropped, and "exit" is not taken for block bytes.
    abortTransfer();
    std::string exitLine = "exit\r\n";
    m_manager.runLine(*this, exitLine);
    m_manager.getDispatcher().remove(static_cast<const Console*>(this), true);
    if (m_reader.joinable())
        m_reader.join();
    if (m_writer.joinable())
        m_writer.join();
}

bool SocketConsole::isStopped() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_readerEnded && m_writerEnded;
}

void SocketConsole::delayLogin(std::chrono::milliseconds delay)
{
    m_loginDelay += delay;
}

// ---- reader ----

void SocketConsole::readerMain()
{
    try {
        if (m_textMode)
            readText();
        else
            readWebSocket();
    } catch (const std::exception&) {
        // The stream failed: the peer closed, the connection broke or it was closed here.
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_readerEnded = true;
        m_outputReady.notify_all();
    }
    m_manager.connectionEnded();
}

bool SocketConsole::readLine(std::string& line, std::size_t& used, std::size_t limit)
{
    line.clear();
    for (;;) {
        const char byte = static_cast<char>(m_stream->readUByte());
        line.push_back(byte);
        if (++used > limit)
            return false;
        if (byte == '\n')
            return true;
    }
}

void SocketConsole::readText()
{
    std::string text;
    ULong rawExpected = 0;
    for (;;) {
        if (rawExpected > 0) {
            // Block bytes of a running "write" go in unedited, whatever they hold.
            text.resize(std::min(RawChunk, rawExpected));
            m_stream->readBytes(&text[0], static_cast<ULong>(text.size()));
        } else {
            std::size_t used = 0;
            if (!readLine(text, used, ConsoleManager::MaxLineBytes + 1))
                return;
            editBackspaces(text);
        }
        if (!processInput(text, &rawExpected))
            return;
    }
}

bool SocketConsole::processInput(std::string& text, ULong* rawExpected)
{
    const std::size_t inputSize = text.size();
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!runLine(text, m_lineDone, lock))
        return false;
    // The line ran and signalled under this mutex: the console's state is visible here.
    const bool running = isRunning();
    if (rawExpected)
        *rawExpected = getWritePending();
    const ULong readPending = m_textMode && startsWith(text, "readr") ? getReadPending() : 0;
    if (m_loginDelay.count() > 0) {
        const std::chrono::milliseconds delay = m_loginDelay;
        m_loginDelay = std::chrono::milliseconds(0);
        m_lineDone.wait_for(lock, delay, [this] { return m_closing || m_writerEnded; });
    }
    if (!countPaused(inputSize)) {
        closeLocked();
        return false;
    }
    if (!text.empty())
        queueLocked(Outgoing{std::move(text), readPending});
    text.clear();
    return running && !m_closing && !m_writerEnded;
}

bool SocketConsole::runLine(std::string& text, std::condition_variable& wake, std::unique_lock<std::mutex>& lock)
{
    if (m_closing)
        return false;
    HandlerInfo::Completion completion;
    m_manager.getDispatcher().post(std::make_unique<HandlerInfo>(m_manager, *this, text, m_mutex, wake, completion));
    wake.wait(lock, [&completion] { return completion.done; });
    return completion.ran;
}

bool SocketConsole::countPaused(std::size_t inputSize)
{
    if (!isPaused()) {
        m_pausedLines = 0;
        m_pausedBytes = 0;
        return true;
    }
    ++m_pausedLines;
    m_pausedBytes += inputSize;
    return m_pausedLines <= ConsoleManager::MaxQueuedTexts && m_pausedBytes <= ConsoleManager::MaxQueuedBytes;
}

// ---- WebSocket reader ----

void SocketConsole::readWebSocket()
{
    // The whole request head shares the line bound.
    std::size_t used = 0;
    std::string line;
    if (!readLine(line, used, ConsoleManager::MaxLineBytes))
        return;
    std::vector<ConsoleToken> words;
    tokenize(line, words);
    if (words.size() != 3) {
        std::cout << "Expected 3 tokens" << std::endl;
        return;
    }
    const std::string version(words[2].view());
    const std::string path(words[1].view());
    WebSocketHeaders headers;
    std::string name;
    std::string value;
    for (;;) {
        if (!readLine(line, used, ConsoleManager::MaxLineBytes))
            return;
        if (line == "\r\n")
            break;
        if (parseWebSocketHeaderLine(line, name, value))
            headers[name] = value;
    }
    if (headers.count("Sec-WebSocket-Key"))
        handshake6455(version, headers);
    else
        handshakeTwoKey(version, path, headers);
}

void SocketConsole::handshake6455(const std::string& version, const WebSocketHeaders& headers)
{
    const std::string response = webSocketResponse(version, webSocketAcceptValue(headers.at("Sec-WebSocket-Key")));
    std::cout << "Sending response" << std::endl << response << std::flush;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_framing6455 = true;
    }
    queueRaw(response);
    std::string payload;
    for (;;) {
        if (readWebSocketFrame(*m_stream, payload) != WebSocketFrameStatus::Complete)
            return;
        for (std::string& piece : splitWebSocketLines(payload)) {
            if (!processInput(piece, nullptr))
                return;
        }
    }
}

void SocketConsole::handshakeTwoKey(const std::string& version, const std::string& path,
                                    const WebSocketHeaders& headers)
{
    std::string body(8, '\0');
    m_stream->readBytes(&body[0], static_cast<ULong>(body.size()));
    std::cout << "Got body data\r\n";
    const auto header = [&headers](const char* name) {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    };
    const WebSocketTwoKey key1 = readWebSocketTwoKey(header("Sec-WebSocket-Key1"));
    const WebSocketTwoKey key2 = readWebSocketTwoKey(header("Sec-WebSocket-Key2"));
    std::printf("Key1 = %d num spaces = %d\r\n", static_cast<int>(key1.number), static_cast<int>(key1.spaces));
    std::printf("Key2 = %d num spaces = %d\r\n", static_cast<int>(key2.number), static_cast<int>(key2.spaces));
    std::fflush(stdout);
    std::string answer;
    // A key without a space would divide by zero: such a request is refused.
    if (!webSocketTwoKeyAnswer(key1, key2, body, answer))
        return;
    const std::string response = webSocketTwoKeyResponse(version, path, headers);
    std::cout << "Sending response" << std::endl << response << std::flush;
    queueRaw(response + answer);
    std::string line;
    for (;;) {
        switch (readWebSocketTwoKeyFrame(*m_stream, line, ConsoleManager::MaxLineBytes)) {
        case WebSocketFrameStatus::Complete:
            if (!processInput(line, nullptr))
                return;
            break;
        case WebSocketFrameStatus::Closing:
            queueRaw(std::string(1, '\xFF'));
            m_stream->readUByte();
            queueRaw(std::string(1, '\0'));
            return;
        default:
            return;
        }
    }
}

// ---- writer ----

void SocketConsole::writerMain()
{
    try {
        writeLoop();
    } catch (const std::exception&) {
        // The stream failed: the peer is gone or the socket was closed here.
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_writerEnded = true;
        // A reader waiting for input would wait for a peer nobody answers.
        if (!m_readerEnded)
            m_socket->close();
        m_lineDone.notify_all();
    }
    m_manager.connectionEnded();
}

void SocketConsole::writeLoop()
{
    std::deque<Outgoing> batch;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // Once the reader has ended, what it queued last ("bye") still goes out.
        m_outputReady.wait(lock, [this] { return !m_queue.empty() || m_closing || m_readerEnded; });
        if (m_closing || m_queue.empty())
            return;
        batch.swap(m_queue);
        const bool framing6455 = m_framing6455;
        lock.unlock();
        std::size_t sentBytes = 0;
        for (const Outgoing& item : batch) {
            send(item, framing6455);
            sentBytes += item.text.size();
        }
        m_stream->flush();
        lock.lock();
        // Counted until the socket took them, so a peer that does not read fills the bound.
        m_pendingTexts -= batch.size();
        m_pendingBytes -= sentBytes;
        batch.clear();
    }
}

void SocketConsole::send(const Outgoing& item, bool framing6455)
{
    if (m_textMode || item.raw) {
        m_stream->writeBytes(item.text.data(), static_cast<ULong>(item.text.size()));
        if (item.pump > 0) {
            m_stream->flush();
            pump(item.pump);
        }
        return;
    }
    const std::string frame = framing6455 ? encodeWebSocketFrame(item.text) : encodeWebSocketTwoKeyFrame(item.text);
    m_stream->writeBytes(frame.data(), static_cast<ULong>(frame.size()));
}

void SocketConsole::pump(ULong bytes)
{
    std::string chunk;
    while (bytes > 0) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!runLine(chunk, m_pumpDone, lock))
                return;
        }
        // A chunk of nothing would pump for ever.
        if (chunk.empty())
            return;
        m_stream->writeBytes(chunk.data(), static_cast<ULong>(chunk.size()));
        bytes -= std::min<ULong>(bytes, static_cast<ULong>(chunk.size()));
        chunk.clear();
    }
}

} // namespace Kst
