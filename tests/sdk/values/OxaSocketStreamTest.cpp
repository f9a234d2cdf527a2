/*
 * Checks the buffered stream on top of a socket. Written bytes collect until the buffer fills or
 * flush is called, and reads fetch more from the socket when the buffered bytes run out. A
 * scripted socket controls how data is split and when calls fail; the last test runs two streams
 * over a real TCP connection with a second thread. The streams work on a socket they are given, so
 * the sockets are declared first and outlive them.
 */
#include "support/StreamTestSupport.h"

#include "base/Exceptions.h"
#include "platform/OxaSocket.h"
#include "values/OxaSocketStream.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <deque>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace Kst;

namespace {

// Scripted socket: each read hands out the next chunk; writes are recorded.
class FakeSocket : public OxaSocket
{
public:
    // Uses up one chunk per call and drops what exceeds size, so scripted chunks must fit the
    // stream's read buffer. An empty chunk returns 0, while an exhausted script throws.
    std::size_t read(void* destination, std::size_t size) override
    {
        ++reads;
        if (chunks.empty())
            throw SocketException();
        std::vector<UByte> chunk = chunks.front();
        chunks.pop_front();
        const std::size_t n = std::min(size, chunk.size());
        // An empty vector may have a null data pointer, which memcpy must not get even for zero
        // bytes.
        if (n != 0)
            std::memcpy(destination, chunk.data(), n);
        return n;
    }
    // Keeps each call as a separate entry, so tests can see how the stream split its output. A
    // failing call records nothing.
    void write(const void* source, std::size_t size) override
    {
        if (failWrites)
            throw SocketException();
        const UByte* p = static_cast<const UByte*>(source);
        writes.emplace_back(p, p + size);
    }

    std::deque<std::vector<UByte>> chunks;
    std::vector<std::vector<UByte>> writes;
    int reads = 0;
    bool failWrites = false;
};

// A connected TCP socket; end of stream and errors throw as the interface demands.
class LoopbackSocket : public OxaSocket
{
public:
    // Takes over the descriptor, which the destructor closes.
    explicit LoopbackSocket(int fd)
        : m_fd(fd)
    {
    }
    ~LoopbackSocket() override { close(); }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Keeps the destructor from closing the number again after an explicit close, when the
        // system may have given it to another file.
        m_fd = -1;
    }
    std::size_t read(void* destination, std::size_t size) override
    {
        // Returns what has arrived, often less than asked. recv gives 0 once the peer has closed
        // and -1 on errors; both become exceptions.
        const ssize_t n = ::recv(m_fd, destination, std::min<std::size_t>(size, 2000), 0);
        if (n <= 0)
            throw SocketException();
        return static_cast<std::size_t>(n);
    }
    void write(const void* source, std::size_t size) override
    {
        const char* p = static_cast<const char*>(source);
        // send may accept only part of the data, so the loop goes on with the rest.
        while (size > 0) {
            // With MSG_NOSIGNAL, writing to a closed connection returns an error instead of
            // raising SIGPIPE, which would end the test program.
            const ssize_t n = ::send(m_fd, p, size, MSG_NOSIGNAL);
            if (n <= 0)
                throw SocketException();
            p += n;
            size -= static_cast<std::size_t>(n);
        }
    }

private:
    int m_fd;
};

// A connected pair of TCP sockets on 127.0.0.1 with a port chosen by the system.
void loopbackPair(int& client, int& server)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // ASSERT macros leave the function with a plain return, so it has to be void and hands the
    // sockets back by reference.
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t length = sizeof address;
    // Fetches the port that bind picked, which connect needs.
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    client = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(client, 0);
    // Succeeds before accept is called because the listen queue holds the connection, so one
    // thread can set up both ends.
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    server = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(server, 0);
    ::close(listener);
}

} // namespace

TEST(OxaSocketStream, WritesLeaveOnFlushOrWhenBufferFills)
{
    FakeSocket socket;
    OxaSocketStream stream(socket, 2000, 2000);
    const std::vector<UByte> data(2500, 0xAB);
    // The first 2000 bytes fill the buffer and go out; the other 500 wait.
    stream.writeBytes(data.data(), 2500);
    ASSERT_EQ(socket.writes.size(), 1u);
    EXPECT_EQ(socket.writes[0].size(), 2000u);
    EXPECT_EQ(stream.getPendingWriteBytes(), 500u);
    stream.flush();
    ASSERT_EQ(socket.writes.size(), 2u);
    EXPECT_EQ(socket.writes[1].size(), 500u);
    stream.flush(); // nothing pending: no call
    EXPECT_EQ(socket.writes.size(), 2u);
    // Reads 0 in spite of the 2500 bytes sent, so this count does not measure what went through
    // writeBytes.
    EXPECT_EQ(stream.getWriteCount(), 0u);
}

TEST(OxaSocketStream, FailedFlushKeepsBytes)
{
    FakeSocket socket;
    OxaSocketStream stream(socket, 16, 16);
    stream.writeULong(0x01020304);
    socket.failWrites = true;
    EXPECT_EQ(thrownText<OxaStreamWriteException>([&] { stream.flush(); }), "Stream write error");
    // The bytes must survive the failure, so that a later flush can send them, and send them once.
    EXPECT_EQ(stream.getPendingWriteBytes(), 4u);
    socket.failWrites = false;
    stream.flush();
    ASSERT_EQ(socket.writes.size(), 1u);
    EXPECT_EQ(socket.writes[0], (std::vector<UByte>{1, 2, 3, 4}));
}

TEST(OxaSocketStream, ReadsAcrossRefills)
{
    FakeSocket socket;
    // The number is split over the first two chunks (00 00 and 01 02 give 258) and the line over
    // the last two.
    socket.chunks = {{0x00, 0x00}, {0x01, 0x02, 'a', 'b'}, {'\n', 'c'}};
    OxaSocketStream stream(socket, 2000, 2000);
    EXPECT_EQ(stream.readULong(), 258u);
    std::string line;
    // 10 is the newline, which stays at the end of the line.
    stream.readUntil(line, 10);
    EXPECT_EQ(line, "ab\n");
    EXPECT_EQ(stream.readUByte(), 'c');
    EXPECT_EQ(socket.reads, 3);
    // The script has run out, and the socket's exception reaches the caller as a stream exception.
    EXPECT_EQ(thrownText<OxaStreamReadException>([&] { stream.readUByte(); }), "Stream read error");
}

TEST(OxaSocketStream, EmptyRefillIsEndOfStream)
{
    FakeSocket socket;
    socket.chunks = {{'x'}, {}, {'y'}};
    OxaSocketStream stream(socket, 2000, 2000);
    EXPECT_EQ(stream.readUByte(), 'x');
    EXPECT_EQ(thrownText<OxaStreamReadException>([&] { stream.readUByte(); }), "Stream read error");
    // The chunk with 'y' was not fetched: a read of 0 bytes ends the attempt and is not repeated.
    EXPECT_EQ(socket.reads, 2);
}

TEST(OxaSocketStream, LinesOverLoopbackAndPeerClose)
{
    int clientFd = -1, serverFd = -1;
    loopbackPair(clientFd, serverFd);
    LoopbackSocket client(clientFd);
    LoopbackSocket server(serverFd);
    OxaSocketStream clientStream(client, 2000, 2000);
    OxaSocketStream serverStream(server, 2000, 2000);

    const std::string longLine = std::string(250, 'q') + "\n";
    std::thread writer([&] {
        const std::string text = "get \\\\Node\\SV\\x\n" + longLine;
        // Both lines go out together, so the first readUntil must stop at its newline and leave
        // the rest for the second.
        clientStream.writeBytes(reinterpret_cast<const UByte*>(text.data()), static_cast<ULong>(text.size()));
        clientStream.flush();
    });
    std::string line;
    serverStream.readUntil(line, 10);
    EXPECT_EQ(line, "get \\\\Node\\SV\\x\n");
    serverStream.readUntil(line, 10);
    EXPECT_EQ(line, longLine);
    // Has to finish before the next thread starts, since both write through clientStream.
    writer.join();

    std::thread closer([&] {
        const UByte partial[] = {'p', 'a'};
        clientStream.writeBytes(partial, 2);
        // Must come before the close, or the two bytes would still be in the buffer.
        clientStream.flush();
        client.close();
    });
    // No newline ever comes, so readUntil has to fail when the peer closes instead of waiting on.
    EXPECT_EQ(thrownText<OxaStreamReadException>([&] { serverStream.readUntil(line, 10); }), "Stream read error");
    closer.join();
}
