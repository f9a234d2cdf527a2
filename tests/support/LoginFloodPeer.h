#pragma once

#include "console/Console.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace KstTest {

// A password guesser on the console at the port on 127.0.0.1: on each of its
// connections, a thread sends a wrong password for the user as soon as the one
// before is answered, on the same connection or (newConnectionPerGuess) on a new
// one each time, until stopped. It connects again whenever a connection ends or
// is not there yet (a processor still starting), and counts the answers.
class LoginFloodPeer
{
public:
    LoginFloodPeer(std::uint16_t port, std::string user, int connections, bool newConnectionPerGuess)
        : m_port(port)
        , m_user(std::move(user))
        , m_newConnectionPerGuess(newConnectionPerGuess)
    {
        for (int i = 0; i < connections; ++i)
            m_threads.emplace_back([this, i] { guess(i); });
    }
    ~LoginFloodPeer() { stop(); }
    LoginFloodPeer(const LoginFloodPeer&) = delete;
    LoginFloodPeer& operator=(const LoginFloodPeer&) = delete;

    void stop()
    {
        m_stop.store(true);
        for (std::thread& thread : m_threads) {
            if (thread.joinable())
                thread.join();
        }
    }

    // Refused as a wrong password, refused without its password tried, and let in.
    int wrong() const { return m_wrong.load(); }
    int notTried() const { return m_notTried.load(); }
    int loggedIn() const { return m_loggedIn.load(); }

private:
    void guess(int connection)
    {
        const std::string refusal = "error could not connect as " + m_user;
        const std::string notTried = refusal + std::string(Kst::Console::LoginNotTried);
        int sent = 0;
        while (!m_stop.load()) {
            const int fd = connectToConsole();
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            std::string received;
            bool greeted = false;
            bool awaiting = false;
            while (!m_stop.load()) {
                if (greeted && !awaiting) {
                    const std::string line = "connect " + m_user + " \"wrong-" + std::to_string(connection) + "-"
                                             + std::to_string(++sent) + "\"\r\n";
                    if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
                        break;
                    awaiting = true;
                }
                char buffer[1024];
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
                    break;
                if (n > 0)
                    received.append(buffer, static_cast<std::size_t>(n));
                bool ended = false;
                for (std::size_t end; (end = received.find('\n')) != std::string::npos;) {
                    std::string line = received.substr(0, end);
                    received.erase(0, end + 1);
                    if (!line.empty() && line.back() == '\r')
                        line.pop_back();
                    if (line == "Oxanet Console") {
                        greeted = true;
                        continue;
                    }
                    awaiting = false;
                    if (line == refusal)
                        ++m_wrong;
                    else if (line == notTried)
                        ++m_notTried;
                    else if (line == "connect logged in as " + m_user)
                        ++m_loggedIn;
                    ended = m_newConnectionPerGuess;
                }
                if (ended)
                    break;
            }
            ::close(fd);
        }
    }

    // A connection with a short receive time-out (so that stop() is heard), or -1.
    int connectToConsole() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return -1;
        const timeval limit{0, 100 * 1000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    const std::uint16_t m_port;
    const std::string m_user;
    const bool m_newConnectionPerGuess;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_wrong{0};
    std::atomic<int> m_notTried{0};
    std::atomic<int> m_loggedIn{0};
    std::vector<std::thread> m_threads;
};

} // namespace KstTest
