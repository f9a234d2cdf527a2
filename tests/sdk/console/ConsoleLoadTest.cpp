#include "ServerFixture.h"

#include <string>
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
{};

} // namespace

// Many subscribers of one SV while another connection sets it over and over: each
// subscriber sees the values in the order they were set (some may be left out when
// they come faster than it is told) and always the last one.
TEST_F(ConsoleLoadTest, EverySubscriberFollowsEverySetInOrder)
{
    constexpr int Subscribers = 100;
    constexpr int Sets = 1000;
    startServer();
    std::vector<std::unique_ptr<LoopbackPeer>> subscribers;
    for (int i = 0; i < Subscribers; ++i) {
        subscribers.push_back(connect());
        subscribers.back()->send("sub " + Count + "\r\n");
    }
    for (auto& subscriber : subscribers)
        ASSERT_EQ("subr \"" + Count + "\" \"10\"\n", subscriber->readLine());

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
