#include "ModelHostClient.h"

#include "support/ConsoleLogin.h"
#include "support/FileLimit.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace HostTest;
using KstTest::LoopbackPeer;

namespace {

// The names an "ls" of the path lists, ".." left out, each with the value it shows.
std::vector<std::pair<std::string, std::string>> listed(LoopbackPeer& peer, const std::string& path)
{
    peer.send("ls \"" + path + "\"\r\n");
    const std::string listing = peer.readUntil("endls\n");
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::size_t at = listing.find("\n\t"); at != std::string::npos; at = listing.find("\n\t", at + 1)) {
        const std::size_t colon = listing.find(" : ", at);
        const std::size_t end = listing.find('\n', at + 1);
        if (colon == std::string::npos || colon > end)
            continue;
        const std::string name = listing.substr(at + 2, colon - at - 2);
        if (name != "..")
            entries.emplace_back(name, listing.substr(colon + 3, end - colon - 3));
    }
    return entries;
}

// Every SV of the device as a client finds it, with the value it shows.
std::vector<std::pair<std::string, std::string>> everySv(LoopbackPeer& peer)
{
    std::vector<std::pair<std::string, std::string>> svs;
    std::deque<std::string> objects;
    for (const auto& vd : listed(peer, "\\\\"))
        objects.push_back("\\\\" + vd.first);
    while (!objects.empty()) {
        const std::string object = objects.front();
        objects.pop_front();
        for (const auto& entry : listed(peer, object)) {
            if (entry.first == "SV") {
                for (const auto& sv : listed(peer, object + "\\SV"))
                    svs.emplace_back(object + "\\SV\\" + sv.first, sv.second);
            } else if (entry.first != "AT" && entry.first != "DA") {
                objects.push_back(object + "\\" + entry.first);
            }
        }
    }
    return svs;
}

// Reads and drops whatever the peers are sent, on a thread of its own.
class Drain
{
public:
    explicit Drain(const std::vector<std::unique_ptr<LoopbackPeer>>& peers)
        : m_thread([this, fds = descriptors(peers)]() mutable { run(fds); })
    {
    }
    ~Drain()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    static std::vector<pollfd> descriptors(const std::vector<std::unique_ptr<LoopbackPeer>>& peers)
    {
        std::vector<pollfd> fds;
        for (const auto& peer : peers)
            fds.push_back({peer->fd(), POLLIN, 0});
        return fds;
    }
    void run(std::vector<pollfd>& fds)
    {
        char buffer[65536];
        while (!m_stop) {
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            for (pollfd& fd : fds) {
                if ((fd.revents & (POLLIN | POLLHUP | POLLERR))
                    && ::recv(fd.fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0)
                    fd.events = 0;
            }
        }
    }

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class ModelHostAbuseTest : public ModelHostClient
{
protected:
    // A get answered within this is "answered"; the point is that no client waits
    // for seconds while others subscribe, flood or leave (the timing goal itself is
    // measured by the console server benchmark).
    static constexpr auto Answered = std::chrono::seconds(3);

    // The time a get takes, probed.
    std::chrono::milliseconds probe(LoopbackPeer& prober)
    {
        const auto start = std::chrono::steady_clock::now();
        const std::string reply = ask(prober, "get \\\\Node\\AT\\Software_Version");
        EXPECT_EQ(0u, reply.rfind("get ", 0)) << reply;
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    }
};

// Two hundred logged-in connections subscribe to SVs one by one, half of them never
// read, while a client keeps bumping SVs; then all of them close at once. A probing
// client is answered throughout and afterwards. (Scaled to stay quick in a sanitizer
// build: a few hundred SVs each instead of every SV, 20 SVs bumped per round; the
// benchmark runs the full figures.)
TEST_F(ModelHostAbuseTest, SubscribersThatNeverReadAndLeaveAllAtOnceHoldUpNoOne)
{
    constexpr int Abusers = 200;
    constexpr std::size_t Subscribed = 100;
    constexpr std::size_t Bumped = 20;
    constexpr int Rounds = 20;
    const auto limit = KstTest::FileLimit::atLeast(1024);
    start();
    auto prober = login();
    auto svs = everySv(*prober);
    ASSERT_GT(svs.size(), 1000u);
    // Gains first: they can be bumped.
    const auto isGain = [](const std::pair<std::string, std::string>& sv) {
        const std::string& value = sv.second;
        return value.size() > 2 && value.compare(value.size() - 2, 2, "dB") == 0;
    };
    std::stable_partition(svs.begin(), svs.end(), isGain);
    svs.resize(Subscribed);
    std::string subscriptions;
    for (const auto& sv : svs)
        subscriptions += "sub \"" + sv.first + "\"\r\n";
    std::vector<std::string> bumped;
    for (const auto& sv : svs) {
        if (bumped.size() < Bumped && isGain(sv))
            bumped.push_back(sv.first);
    }
    ASSERT_EQ(Bumped, bumped.size());

    std::vector<std::unique_ptr<LoopbackPeer>> readers;
    std::vector<std::unique_ptr<LoopbackPeer>> sleepers;
    std::chrono::milliseconds slowest(0);
    for (int i = 0; i < Abusers; ++i) {
        std::unique_ptr<LoopbackPeer> peer;
        if (i % 2 == 0) {
            peer = login();
        } else {
            // A sleeper's kernel takes little of what it is never going to read.
            peer = std::make_unique<LoopbackPeer>(host->port(), true, 4096);
            ASSERT_EQ("", KstTest::logInConsole(*peer, User, DesignPassword));
        }
        peer->send(subscriptions);
        if (i % 2 == 0) {
            // Read back the subscription replies, so the readers start level.
            for (std::size_t n = 0; n < svs.size(); ++n)
                ASSERT_EQ(0u, peer->readLine().rfind("subr", 0)) << n;
            readers.push_back(std::move(peer));
        } else {
            sleepers.push_back(std::move(peer));
        }
        slowest = std::max(slowest, probe(*prober));
    }
    auto drain = std::make_unique<Drain>(readers);

    auto bumper = login();
    for (int round = 0; round < Rounds; ++round) {
        const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        std::string lines;
        for (const std::string& path : bumped)
            lines += "bump \"" + path + "\" " + (round % 2 == 0 ? "1" : "-1") + "\r\n";
        bumper->send(lines);
        slowest = std::max(slowest, probe(*prober));
        for (std::size_t n = 0; n < bumped.size(); ++n)
            ASSERT_EQ(0u, bumper->readLine().rfind("bumpr", 0));
        std::this_thread::sleep_until(next);
    }

    // All of them leave at once.
    drain.reset();
    readers.clear();
    sleepers.clear();
    const auto leaving = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - leaving < std::chrono::seconds(1))
        slowest = std::max(slowest, probe(*prober));
    std::cout << "slowest probe " << slowest.count() << " ms" << std::endl;
    EXPECT_LT(slowest, Answered);

    // Their subscriptions went with them: a bump is answered with nobody to tell.
    bumper->send("bump \"" + bumped.front() + "\" 1\r\n");
    EXPECT_EQ(0u, bumper->readLine().rfind("bumpr", 0));
}

// A client subscribed to what JSON-RPC requests write and answer, the configuration's
// Command and Result, stops reading, as a laptop gone to sleep. Another client writes
// texts of a megabyte into Command, each followed by a request: each is answered within
// seconds, and so is a third client's request line, although the sleeper is waited for
// about a second once; the sleeper is closed once its output reaches its bound.
TEST_F(ModelHostAbuseTest, ASleepingSubscriberOfCommandAndResultHoldsNoRequestAndIsClosedAtItsBound)
{
    // The output stall time is a second; this leaves room for a loaded machine.
    constexpr auto Prompt = std::chrono::seconds(5);
    const std::string command = R"(\\Node\Config\SV\Command)";
    const std::string result = R"(\\Node\Config\SV\Result)";
    start();
    auto sleeper = std::make_unique<LoopbackPeer>(host->port(), true, 4096);
    ASSERT_EQ("", KstTest::logInConsole(*sleeper, User, DesignPassword));
    // Command in more forms than one (that of all texts carries each value twice), so
    // that its output grows four times as fast as the writer writes.
    for (const std::string& path : {command + "\\*", command, command + "\\r", result})
        ASSERT_EQ(0u, ask(*sleeper, "sub " + path).rfind("subr", 0)) << path;
    auto writer = login();
    auto prober = login();
    ask(*writer, "sub " + result);
    // The writer's texts and answers, in either order.
    const auto written = [&writer, &command](const std::string& text) {
        writer->send("set \"" + command + "\" '" + text + "'\r\n");
        std::vector<std::string> heard = {writer->readLine(), writer->readLine()};
        std::sort(heard.begin(), heard.end());
        EXPECT_EQ(0u, heard[1].rfind("setr", 0)) << text.substr(0, 64);
        return heard[0];
    };
    // Past the sleeper's bound, which the texts pass as they are written.
    constexpr int Rounds = 10;
    const std::string large(1024 * 1024 - 256, 'p');
    std::chrono::steady_clock::duration slowestWrite{};
    std::chrono::steady_clock::duration slowestRequest{};
    for (int i = 0; i < Rounds; ++i) {
        const std::string id = "w" + std::to_string(i);
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(notice(result, "{`error`:`request is not valid JSON`,`id`:null,`result`:null}"), written(large));
        EXPECT_EQ(notice(result, "{`error`:null,`id`:`" + id + "`,`result`:`TEST`}"),
                  written(R"({"method":"Test","params":[],"id":")" + id + "\"}"));
        slowestWrite = std::max(slowestWrite, std::chrono::steady_clock::now() - start);
        start = std::chrono::steady_clock::now();
        EXPECT_EQ("TEST", request(*prober, R"({"method":"Test","params":[],"id":"p"})")["result"].asString());
        slowestRequest = std::max(slowestRequest, std::chrono::steady_clock::now() - start);
    }
    EXPECT_LT(slowestWrite, Prompt);
    EXPECT_LT(slowestRequest, Prompt);
    EXPECT_TRUE(sleeper->closedByServer());
}

// Connections that send nothing, or a byte now and then, do not keep a client out.
TEST_F(ModelHostAbuseTest, IdleConnectionsDoNotKeepANewClientFromLoggingIn)
{
    constexpr int Idle = 256;
    const auto limit = KstTest::FileLimit::atLeast(1024);
    start();
    std::vector<std::unique_ptr<LoopbackPeer>> idle;
    for (int i = 0; i < Idle; ++i) {
        idle.push_back(std::make_unique<LoopbackPeer>(host->port()));
        if (i % 2 == 1)
            idle.back()->send("l");
    }
    auto client = login();
    EXPECT_EQ(got("\\\\Node\\AT\\Software_Version", "2.0.2.0"), ask(*client, "get \\\\Node\\AT\\Software_Version"));
}

} // namespace
