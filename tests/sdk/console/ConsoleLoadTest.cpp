#include "ServerFixture.h"

#include "support/FileLimit.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace KstTest;

namespace {

const std::string Count = "\\\\Preset\\Gain1\\SV\\Count";

// The value of a notification line of Count; -1 for any other line.
int notifiedValue(const std::string& line)
{
    const std::string prefix = "set \"" + Count + "\" \"";
    if (line.compare(0, prefix.size(), prefix) != 0)
        return -1;
    return std::stoi(line.substr(prefix.size()));
}

class ConsoleLoadTest : public ServerFixture
{
protected:
    // Connections subscribed to Count, each "subr" read.
    std::vector<std::unique_ptr<LoopbackPeer>> subscribeToCount(int count)
    {
        std::vector<std::unique_ptr<LoopbackPeer>> subscribers;
        for (int i = 0; i < count; ++i) {
            subscribers.push_back(connect());
            subscribers.back()->send("sub " + Count + "\r\n");
        }
        for (auto& subscriber : subscribers)
            EXPECT_EQ("subr \"" + Count + "\" \"10\"\n", subscriber->readLine());
        return subscribers;
    }
};
KST_IN_BOTH_ARRANGEMENTS(ConsoleLoadTest);

// Many subscribers of one SV while another connection sets it over and over: each
// subscriber sees the values in the order they were set (some may be left out when
// they come faster than it is told) and always the last one.
TEST_P(ConsoleLoadTest, EverySubscriberFollowsEverySetInOrder)
{
    constexpr int Subscribers = 100;
    constexpr int Sets = 1000;
    startServer();
    auto subscribers = subscribeToCount(Subscribers);
    ASSERT_FALSE(HasFailure());

    // Neighbours always differ; the last value is set only once.
    std::vector<int> values;
    std::string lines;
    for (int i = 0; i < Sets; ++i) {
        values.push_back(i + 1 == Sets ? 0 : i % 100 + 1);
        lines += "set " + Count + " " + std::to_string(values.back()) + "\r\n";
    }
    auto setter = connect();
    setter->send(lines);
    for (int i = 0; i < Sets; ++i)
        ASSERT_EQ("setr \"" + Count + "\" \"" + std::to_string(values[i]) + "\"\n", setter->readLine()) << i;

    for (std::size_t s = 0; s < subscribers.size(); ++s) {
        std::size_t next = 0;
        int received = 0;
        while (next < values.size()) {
            const int value = notifiedValue(subscribers[s]->readLine());
            ASSERT_GE(value, 0) << "subscriber " << s << " after " << received << " values";
            while (next < values.size() && values[next] != value)
                ++next;
            ASSERT_LT(next, values.size()) << "subscriber " << s << " got " << value << " out of order";
            ++next;
            ++received;
        }
    }
}

const std::string Label = "\\\\Preset\\Gain1\\SV\\Label";

int threadCount()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++count;
    }
    return count;
}

// Sends the lines a chunk at a time and reads one reply line per line; false when a
// reply is missing.
bool sendAndRead(LoopbackPeer& peer, const std::vector<std::string>& lines, std::size_t chunk)
{
    for (std::size_t first = 0; first < lines.size(); first += chunk) {
        const std::size_t end = std::min(lines.size(), first + chunk);
        std::string bytes;
        for (std::size_t i = first; i < end; ++i)
            bytes += lines[i];
        peer.send(bytes);
        for (std::size_t i = first; i < end; ++i) {
            if (peer.readLine().empty())
                return false;
        }
    }
    return true;
}

// A thousand connections: 900 subscribe to one SV and hear every one of its changes in
// order while another connection sets it; one more subscribes to another SV and never
// reads: the connection that sets that one waits for it only until its output has not
// moved for the stall time, and it is closed once its output reaches its bound, while
// the others are served. Connections cost no threads.
TEST_P(ConsoleLoadTest, AThousandConnectionsAreServedAndANonReaderIsClosedAtItsBound)
{
    constexpr int Connections = 1000;
    constexpr int Subscribers = 900;
    constexpr int Sets = 300;
    // Long labels, heard in three forms, pass the non-reader's bound in fewer sets.
    constexpr int LabelSets = 500;
    const std::string longLabel(30000, 'x');
    const auto limit = KstTest::FileLimit::atLeast(3 * Connections + 256);
    ConsoleServerSettings settings;
    settings.outputStallTime = std::chrono::milliseconds(300);
    startServer(true, false, {}, settings);
    const int threadsBefore = threadCount();

    auto subscribers = subscribeToCount(Subscribers);
    ASSERT_FALSE(HasFailure());
    auto nonReader = std::make_unique<LoopbackPeer>(manager->getPort(), true, 4096);
    nonReader->send("sub " + Label + "\r\nsub " + Label + "\\$\r\nsub " + Label + "\\r\r\n");
    auto setter = connect();
    auto labeller = connect();
    std::vector<std::unique_ptr<LoopbackPeer>> idle;
    while (subscribers.size() + idle.size() + 3 < static_cast<std::size_t>(Connections))
        idle.push_back(connect());
    ASSERT_TRUE(waitForConnections(Connections));
    EXPECT_EQ(threadsBefore, threadCount());

    std::vector<std::string> labels;
    for (int i = 0; i < LabelSets; ++i)
        labels.push_back("set " + Label + " \"" + std::to_string(i % 10) + longLabel + "\"\r\n");
    bool labelled = false;
    std::thread labelling([&] { labelled = sendAndRead(*labeller, labels, 100); });

    std::string lines;
    for (int i = 0; i < Sets; ++i)
        lines += "set " + Count + " " + std::to_string(i % 100) + "\r\n";
    setter->send(lines);

    // Every subscriber hears every value, in the order set.
    std::vector<int> heard(Subscribers, 0);
    std::vector<std::string> partial(Subscribers);
    std::vector<pollfd> polls;
    for (auto& subscriber : subscribers)
        polls.push_back({subscriber->fd(), POLLIN, 0});
    int complete = 0;
    char buffer[65536];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (complete < Subscribers && std::chrono::steady_clock::now() < deadline) {
        if (::poll(polls.data(), polls.size(), 1000) <= 0)
            continue;
        for (std::size_t s = 0; s < polls.size(); ++s) {
            if (!(polls[s].revents & POLLIN))
                continue;
            const ssize_t n = ::recv(polls[s].fd, buffer, sizeof buffer, MSG_DONTWAIT);
            ASSERT_GT(n, 0) << "subscriber " << s << " closed after " << heard[s];
            std::string& text = partial[s];
            text.append(buffer, static_cast<std::size_t>(n));
            std::size_t start = 0;
            for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
                ASSERT_LT(heard[s], Sets) << "subscriber " << s;
                ASSERT_EQ(heard[s] % 100, notifiedValue(text.substr(start, end + 1 - start)))
                    << "subscriber " << s << " after " << heard[s];
                complete += ++heard[s] == Sets;
            }
            text.erase(0, start);
        }
    }
    ASSERT_EQ(Subscribers, complete);
    for (int i = 0; i < Sets; ++i)
        ASSERT_EQ("setr \"" + Count + "\" \"" + std::to_string(i % 100) + "\"\n", setter->readLine()) << i;
    labelling.join();
    EXPECT_TRUE(labelled);
    EXPECT_TRUE(nonReader->closedByServer());
    EXPECT_EQ(threadsBefore, threadCount());
}

} // namespace
