/*
 * Copies a presets database between a local file and a console peer over TCP, blocking the calling
 * thread until it is through. Both directions start in open(), which connects, takes the greeting
 * and logs in, and then exchange request and reply lines around the raw bytes of the file. A
 * download goes to a temporary file first and reaches the local database only after it is complete
 * and checked. Each transfer has a Connection of its own, whose end closes the socket and joins
 * its I/O thread.
 */
#include "offline/PresetsDatabaseTransfer.h"

#include "base/Exceptions.h"
#include "config/PresetsDatabaseFile.h"
#include "net/BoostSocket.h"
#include "storage/SQLiteConnectionSettings.h"
#include "values/OxaSocketStream.h"

#include <QDebug>
#include <QString>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

namespace {

const std::string BlockName = "data";
// A console reply line is far shorter; a peer that sends more is not a console.
constexpr std::size_t MaxReplyLineBytes = 4096;
constexpr std::size_t StreamBufferBytes = 2000;
// The array counts the terminating zero, so 16 bytes are compared, the whole magic string of an
// SQLite 3 file.
const char SqliteHeader[] = "SQLite format 3";

// One reply line without its line end; false when it runs over the limit.
bool readReplyLine(Kst::OxaStream& stream, std::string& line)
{
    line.clear();
    for (;;) {
        // A peer that closes or falls silent ends this loop by an exception, which receive() and
        // send() catch.
        const char c = static_cast<char>(stream.readUByte());
        if (c == '\n')
            break;
        // Tested before the append: 4096 characters pass, a '\r' among them, and one more before
        // the line end fails.
        if (line.size() == MaxReplyLineBytes)
            return false;
        line += c;
    }
    // Callers compare whole lines, so a reply ending in "\r\n" must read the same as one ending in
    // "\n".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// The size a "readr data N" line announces.
bool announcedSize(const std::string& line, std::uint32_t& size)
{
    // For "readr data 5200" the head is the first 11 characters and "5200" remains. A line shorter
    // than the head just compares unequal.
    const std::string head = "readr " + BlockName + " ";
    if (line.compare(0, head.size(), head) != 0)
        return false;
    const std::string digits = line.substr(head.size());
    // Digits only, since stoull would also take a sign or leading blanks; at most ten, so it
    // cannot overflow and throw. 9999999999 passes here and is refused by the 32-bit check below.
    if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long value = std::stoull(digits);
    if (value > 0xFFFFFFFFull)
        return false;
    size = static_cast<std::uint32_t>(value);
    return true;
}

// The downloaded file's content into the local database.
bool replaceDatabase(const std::string& target, const std::string& source)
{
    sqlite3* destination = nullptr;
    sqlite3* origin = nullptr;
    bool replaced = false;
    // Opening creates a missing target, while the read-only source must exist. If the target fails
    // to open, the source stays null, which sqlite3_close accepts.
    if (sqlite3_open(target.c_str(), &destination) == SQLITE_OK
        && sqlite3_open_v2(source.c_str(), &origin, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        KstStorage::SQLiteConnectionSettings::apply(destination);
        KstStorage::SQLiteConnectionSettings::apply(origin);
        if (sqlite3_backup* backup = sqlite3_backup_init(destination, "main", origin, "main")) {
            // -1 copies all pages in one step. A copy that does not complete is rolled back by the
            // finish, so the target keeps its former content.
            sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            // The step's own result is not looked at: the finish leaves the copy's error on the
            // destination handle, so this must follow it directly.
            replaced = sqlite3_errcode(destination) == SQLITE_OK;
        }
    }
    if (!replaced)
        qWarning().noquote() << "Presets database not replaced:" << sqlite3_errmsg(destination);
    sqlite3_close(origin);
    sqlite3_close(destination);
    return replaced;
}

// The size means something only when this returns true.
bool isSqliteFile(const std::string& path, std::uint64_t& size)
{
    std::error_code error;
    size = std::filesystem::file_size(path, error);
    if (error || size == 0)
        return false;
    std::ifstream file(path, std::ios::binary);
    std::array<char, sizeof(SqliteHeader)> header{};
    file.read(header.data(), header.size());
    // A file shorter than the header makes the read fail, so it is refused before any bytes are
    // compared.
    return file && std::equal(header.begin(), header.end(), SqliteHeader);
}

} // namespace

// The members' order matters: the runner starts while the Connection is being constructed, so the
// io_context and the work guard must be declared before it. The guard keeps run() from returning
// while nothing is pending.
struct PresetsDatabaseTransfer::Connection
{
    Connection()
        : work(boost::asio::make_work_guard(io))
        , runner([this] { io.run(); })
    {
    }
    ~Connection()
    {
        // The stream works on the socket, so it goes first; the socket in turn must go while its
        // io_context still exists.
        stream.reset();
        if (socket)
            socket->close();
        socket.reset();
        work.reset();
        io.stop();
        // Without the join, destroying the still joinable thread would terminate the program.
        runner.join();
    }

    boost::asio::io_context io;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work;
    std::thread runner;
    std::unique_ptr<Kst::BoostSocket> socket;
    std::unique_ptr<Kst::OxaSocketStream> stream;
};

PresetsDatabaseTransfer::PresetsDatabaseTransfer(std::string address, std::uint16_t port, std::string user,
                                                 std::string password, Progress progress)
    : m_address(std::move(address))
    , m_port(port)
    , m_user(std::move(user))
    , m_password(std::move(password))
    , m_progress(std::move(progress))
{
}

PresetsDatabaseTransfer::~PresetsDatabaseTransfer() = default;

// Returns null when the password cannot be sent, no connection is made or the login is refused;
// failures of the socket afterwards come as exceptions.
std::unique_ptr<PresetsDatabaseTransfer::Connection> PresetsDatabaseTransfer::open()
{
    // The password goes out in quotes on one line, so a quote or line end inside it would cut the
    // login short. The zero byte needs its own search, because it would end the character list.
    if (m_password.find_first_of("\"\r\n", 0) != std::string::npos || m_password.find('\0') != std::string::npos) {
        qWarning() << "Presets transfer: the stored password cannot be sent";
        return nullptr;
    }
    auto connection = std::make_unique<Connection>();
    boost::system::error_code error;
    boost::asio::ip::tcp::resolver resolver(connection->io);
    const auto endpoints = resolver.resolve(m_address, std::to_string(m_port), error);
    auto socket = std::make_unique<boost::asio::ip::tcp::socket>(connection->io);
    if (!error && !endpoints.empty())
        socket->connect(*endpoints.begin(), error);
    if (error || endpoints.empty()) {
        qWarning().noquote() << "Presets transfer: no connection to" << QString::fromStdString(m_address) << ":"
                             << QString::fromStdString(error.message());
        return nullptr;
    }
    // A failure here is ignored: the connection then goes on without keep-alive.
    socket->set_option(boost::asio::socket_base::keep_alive(true), error);
    connection->socket = std::make_unique<Kst::BoostSocket>(std::move(socket));
    connection->socket->setTimeout(TimeoutMs);
    connection->stream =
        std::make_unique<Kst::OxaSocketStream>(*connection->socket, StreamBufferBytes, StreamBufferBytes);
    std::string line;
    // The greeting; its text does not matter.
    if (!readReplyLine(*connection->stream, line))
        return nullptr;
    const std::string login = "connect " + m_user + " \"" + m_password + "\"\n";
    connection->stream->writeBytes(login.data(), static_cast<Kst::ULong>(login.size()));
    // The stream buffers what is written; unflushed, the login could stay here while the reply is
    // awaited.
    connection->stream->flush();
    if (!readReplyLine(*connection->stream, line) || line != "connect logged in as " + m_user) {
        qWarning() << "Presets transfer: Login refused";
        return nullptr;
    }
    return connection;
}

void PresetsDatabaseTransfer::report(std::uint64_t size, std::uint64_t remaining) const
{
    // With 400 bytes in all and 100 remaining it reports 75. A size of zero is skipped, as it
    // would divide by zero.
    if (m_progress && size > 0)
        m_progress(100.0f * static_cast<float>(size - remaining) / static_cast<float>(size));
}

// True only when the local database's content was replaced.
bool PresetsDatabaseTransfer::receive(const std::string& databasePath)
{
    const std::string temporary = databasePath + ".tmp";
    bool received = false;
    try {
        std::unique_ptr<Connection> connection = open();
        if (connection) {
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            const std::string request = "read " + BlockName + " \r\n";
            connection->stream->writeBytes(request.data(), static_cast<Kst::ULong>(request.size()));
            connection->stream->flush();
            std::string line;
            std::uint32_t size = 0;
            // The order counts: no reply is awaited when the temporary file could not be opened.
            // An announced size of 0 counts as a refusal.
            if (file && readReplyLine(*connection->stream, line) && announcedSize(line, size) && size > 0) {
                std::cout << "File size = " << size << std::endl;
                std::vector<char> chunk(ChunkBytes);
                std::uint64_t remaining = size;
                while (remaining > 0 && file) {
                    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(ChunkBytes, remaining));
                    connection->stream->readBytes(chunk.data(), static_cast<Kst::ULong>(count));
                    file.write(chunk.data(), static_cast<std::streamsize>(count));
                    remaining -= count;
                    report(size, remaining);
                }
                // Closing writes out what is still buffered, so a full disk may show only now; the
                // file's state is therefore tested after it.
                file.close();
                received = remaining == 0 && file;
            } else {
                qWarning().noquote() << "Presets transfer: the processor answered" << QString::fromStdString(line);
            }
        }
    } catch (const Kst::KstException& error) {
        // The socket's failures, the peer's close and the time-outs alike.
        qWarning() << "Presets transfer broke off:" << error.what();
        received = false;
    }
    bool replaced = false;
    if (received) {
        std::string reason;
        if (PresetsDatabaseFile::check(temporary, reason))
            replaced = replaceDatabase(databasePath, temporary);
        else
            qWarning().noquote() << "Presets transfer: not a presets database:" << QString::fromStdString(reason);
    }
    std::error_code error;
    // Reached after failures too; the error code keeps a file that was never made, or cannot be
    // removed, from throwing.
    std::filesystem::remove(temporary, error);
    return replaced;
}

bool PresetsDatabaseTransfer::send(const std::string& databasePath)
{
    std::uint64_t size = 0;
    // The size limit is the one announcedSize() sets for downloads, 4294967295 bytes.
    if (!isSqliteFile(databasePath, size) || size > 0xFFFFFFFFull) {
        qWarning() << "Presets transfer: no presets database to send";
        return false;
    }
    std::ifstream file(databasePath, std::ios::binary);
    if (!file)
        return false;
    try {
        std::unique_ptr<Connection> connection = open();
        if (!connection)
            return false;
        const std::string request = "write " + BlockName + " " + std::to_string(size) + "\n";
        connection->stream->writeBytes(request.data(), static_cast<Kst::ULong>(request.size()));
        connection->stream->flush();
        std::string line;
        // The content may follow only after this consent; any other reply ends the transfer before
        // a byte of the file is sent.
        if (!readReplyLine(*connection->stream, line) || line != "writer OK") {
            qWarning().noquote() << "Presets transfer: the processor answered" << QString::fromStdString(line);
            return false;
        }
        std::cout << "File size = " << size << std::endl;
        std::vector<char> chunk(ChunkBytes);
        std::uint64_t remaining = size;
        while (remaining > 0) {
            const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(ChunkBytes, remaining));
            // Fails when the file has become shorter than the announced size; returning then
            // closes the connection with the upload incomplete. Of a file that has grown, only the
            // announced bytes go out.
            if (!file.read(chunk.data(), static_cast<std::streamsize>(count)))
                return false;
            connection->stream->writeBytes(chunk.data(), static_cast<Kst::ULong>(count));
            connection->stream->flush();
            remaining -= count;
            report(size, remaining);
        }
        // Progress has already reached 100 here, yet the upload counts as done only with this
        // confirmation.
        if (!readReplyLine(*connection->stream, line) || line != "writer Received") {
            qWarning().noquote() << "Presets transfer: the processor answered" << QString::fromStdString(line);
            return false;
        }
        return true;
    } catch (const Kst::KstException& error) {
        qWarning() << "Presets transfer broke off:" << error.what();
        return false;
    }
}
