/*
 * Drives BoostSocket over a real loopback connection whose other end, peer, is a plain socket in
 * the test's hands. Data goes in at one end and is compared at the other, and failures are
 * provoked by closing either end or by a time-out. Blocking calls that have to fail run in
 * std::async, whose future carries their exception back to the test thread. BoostIPC is covered at
 * the end as a channel on which each transfer throws.
 */
#include "support/IoThread.h"

#include "base/Exceptions.h"
#include "net/BoostIPC.h"
#include "net/BoostSocket.h"
#include "values/OxaSocketStream.h"

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

using namespace Kst;
using boost::asio::ip::tcp;

namespace {

// Byte i is i * 31 + 7 cut to 8 bits, so it starts 7, 38, 69 and repeats after 256 bytes.
// Neighbouring bytes differ, which makes lost or swapped data visible.
std::string pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 31 + 7);
    return bytes;
}

// A BoostSocket connected over loopback to a plain socket the test drives directly.
class BoostSocketTest : public ::testing::Test
{
protected:
    BoostSocketTest()
        : peer(io.io)
    {
        // Port 0 lets the system pick a free port. The acceptor is already listening once
        // constructed, so connect can finish before accept is called on the same thread.
        tcp::acceptor acceptor(io.io, tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
        auto accepted = std::make_unique<tcp::socket>(io.io);
        peer.connect(acceptor.local_endpoint());
        acceptor.accept(*accepted);
        socket = std::make_unique<BoostSocket>(std::move(accepted));
    }

    void send(const std::string& bytes) { boost::asio::write(peer, boost::asio::buffer(bytes)); }
    std::string receive(std::size_t size)
    {
        std::string bytes(size, '\0');
        boost::asio::read(peer, boost::asio::buffer(&bytes[0], size));
        return bytes;
    }
    std::string readAll(std::size_t size)
    {
        std::string bytes;
        std::vector<char> buffer(5000);
        while (bytes.size() < size) {
            // One read may return only part of the data, hence the loop. It asks for up to 5000
            // bytes whatever is still due, and blocks if fewer than size bytes were sent.
            const std::size_t n = socket->read(buffer.data(), buffer.size());
            EXPECT_LE(n, BoostSocket::bufferSize);
            bytes.append(buffer.data(), n);
        }
        return bytes;
    }

    // Declared first because peer is built from its io_context; destruction runs in reverse, so
    // both sockets go before it.
    IoThread io;
    tcp::socket peer;
    std::unique_ptr<BoostSocket> socket;
};

TEST_F(BoostSocketTest, ReadHandsOutAtMostOneBufferPerCall)
{
    const std::string sent = pattern(5000);
    send(sent);
    EXPECT_EQ(sent, readAll(sent.size()));
}

TEST_F(BoostSocketTest, ReadStopsAtTheRequestedLength)
{
    send("abcdef");
    char bytes[4] = {};
    ASSERT_EQ(4u, socket->read(bytes, 4));
    EXPECT_EQ("abcd", std::string(bytes, 4));
    EXPECT_EQ("ef", readAll(2));
}

TEST_F(BoostSocketTest, WriteSendsEveryByteInOrder)
{
    for (std::size_t size : {std::size_t(1), std::size_t(2000), std::size_t(4500)}) {
        const std::string sent = pattern(size);
        socket->write(sent.data(), sent.size());
        EXPECT_EQ(sent, receive(size));
    }
}

TEST_F(BoostSocketTest, EmptyTransfersDoNotTouchTheSocket)
{
    // A closed socket throws on a real transfer, so calls that return normally here must have
    // stopped at the zero length.
    socket->close();
    char byte = 0;
    EXPECT_NO_THROW(socket->write(&byte, 0));
    EXPECT_EQ(0u, socket->read(&byte, 0));
}

TEST_F(BoostSocketTest, PeerCloseFailsABlockedRead)
{
    auto reading = std::async(std::launch::async, [&] {
        char byte = 0;
        socket->read(&byte, 1);
    });
    // The read may start before or after this close; it has to throw in both cases.
    peer.close();
    EXPECT_THROW(reading.get(), SocketException);
}

TEST_F(BoostSocketTest, CloseFromAnotherThreadFailsABlockedRead)
{
    auto reading = std::async(std::launch::async, [&] {
        char byte = 0;
        socket->read(&byte, 1);
    });
    // Still waiting after 50 ms means the read had not returned before close is called.
    EXPECT_EQ(std::future_status::timeout, reading.wait_for(std::chrono::milliseconds(50)));
    socket->close();
    EXPECT_THROW(reading.get(), SocketException);
}

TEST_F(BoostSocketTest, TimeoutClosesTheSocket)
{
    socket->setTimeout(100);
    char byte = 0;
    EXPECT_THROW(socket->read(&byte, 1), SocketException);
    EXPECT_FALSE(socket->isOpen());
    EXPECT_THROW(socket->read(&byte, 1), SocketException);
    EXPECT_THROW(socket->write("x", 1), SocketException);
    // The receive abandoned by the time-out completes after the socket is gone.
    socket.reset();
}

TEST_F(BoostSocketTest, CloseIsHarmlessTwice)
{
    EXPECT_TRUE(socket->isOpen());
    socket->close();
    socket->close();
    EXPECT_FALSE(socket->isOpen());
    char byte = 0;
    EXPECT_THROW(socket->read(&byte, 1), SocketException);
    EXPECT_THROW(socket->write("x", 1), SocketException);
}

TEST_F(BoostSocketTest, OneThreadReadsWhileAnotherWrites)
{
    const std::string outgoing = pattern(100000);
    // Dropping three bytes makes this stream start with 100 instead of 7, so the two directions
    // cannot be mistaken for each other.
    const std::string incoming = pattern(70000).substr(3);
    auto echo = std::async(std::launch::async, [&] {
        send(incoming);
        return receive(outgoing.size());
    });
    auto writing = std::async(std::launch::async, [&] { socket->write(outgoing.data(), outgoing.size()); });
    EXPECT_EQ(incoming, readAll(incoming.size()));
    writing.get();
    EXPECT_EQ(outgoing, echo.get());
}

TEST_F(BoostSocketTest, CarriesABufferedStream)
{
    OxaSocketStream stream(*socket, 2000, 2000);
    send("get x\r\nrest");
    std::string line;
    stream.readUntil(line, '\n');
    EXPECT_EQ("get x\r\n", line);
    const std::string reply = pattern(4100);
    stream.writeBytes(reply.data(), static_cast<ULong>(reply.size()));
    // The stream buffers writes, so without the flush the receive below could wait for bytes not
    // yet sent.
    stream.flush();
    EXPECT_EQ(reply, receive(reply.size()));
    peer.close();
    char rest[5] = {};
    // Only the 4 bytes of "rest" are left, so asking for 5 runs into the closed connection,
    // reported as the stream's own exception type.
    EXPECT_THROW(stream.readBytes(rest, 5), OxaStreamReadException);
}

TEST(BoostIPCTest, EveryTransferFails)
{
    BoostIPC channel("console", true);
    char byte = 0;
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(channel.read(&byte, 1), SocketException);
    EXPECT_THROW(channel.write(&byte, 1), SocketException);
    EXPECT_EQ("IPC Read fail\nIPC Write fail\n", ::testing::internal::GetCapturedStdout());
    channel.close();
    EXPECT_FALSE(channel.isOpen());
}

} // namespace
