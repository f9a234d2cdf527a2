#pragma once

#include "support/ConsoleLogin.h"
#include "support/LoopbackPeer.h"
#include "users/UserTable.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>

namespace KstTest {

// A console logged in as the built-in user that recalls the factory presets
// (76 to 100) in turn, back to back at a rate, until it has sent its count or
// is stopped, on a thread of its own; another reads and drops whatever comes
// back, so the console never holds its replies.
class LoadFloodPeer
{
public:
    LoadFloodPeer(std::uint16_t port, int loadsPerSecond, int loads)
        : m_peer(port)
    {
        const std::string user = Kst::UserTable::getBuiltInCredential();
        if (!logInConsole(m_peer, user, user).empty())
            throw std::runtime_error("the flooding console was not logged in");
        m_peer.setTimeout(100);
        m_reader = std::thread([this] {
            while (!m_stop.load())
                m_peer.readLine();
        });
        m_sender = std::thread([this, loadsPerSecond, loads] {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < loads && !m_stop.load(); ++i) {
                try {
                    m_peer.send(R"({"method":"Load","params":[")" + std::to_string(76 + i % 25) + R"("],"id":"flood)"
                                + std::to_string(i) + "\"}\r\n");
                } catch (const std::runtime_error&) {
                    break;
                }
                m_sent.store(i + 1);
                std::this_thread::sleep_until(start + std::chrono::milliseconds(1000LL * (i + 1) / loadsPerSecond));
            }
        });
    }
    ~LoadFloodPeer() { stop(); }
    LoadFloodPeer(const LoadFloodPeer&) = delete;
    LoadFloodPeer& operator=(const LoadFloodPeer&) = delete;

    int sent() const { return m_sent.load(); }
    // Until every Load went out (or the console closed).
    void waitUntilSent()
    {
        if (m_sender.joinable())
            m_sender.join();
    }
    void stop()
    {
        m_stop.store(true);
        waitUntilSent();
        if (m_reader.joinable())
            m_reader.join();
    }

private:
    LoopbackPeer m_peer;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_sent{0};
    std::thread m_reader;
    std::thread m_sender;
};

} // namespace KstTest
