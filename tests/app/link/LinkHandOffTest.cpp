// The hand-off between the link's socket thread and the GUI thread: reports
// in the order they came less superseded ones, one wake-up per take, and
// bounds that tell the reader to stop.

#include "link/LinkHandOff.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <thread>

namespace {

// "key=value" puts a record of that object and value (keyed), "!doc=value" a
// configuration document (keeps no first), "value" a reply (unkeyed).
LinkReport reportOf(const QString& put)
{
    if (put.startsWith('!'))
        return LinkReport::homeScreenData(put.toUtf8());
    if (!put.contains('='))
        return LinkReport::reconfigResponse(put.toUtf8());
    return LinkReport::record(DataFromDevice(put.section('=', 0, 0), "Gain", "%", put.section('=', 1), "set"));
}

QString putOf(const LinkReport& report)
{
    if (report.kind() == LinkReport::Kind::Record)
        return report.data().poName + "=" + report.data().value;
    return QString::fromUtf8(report.message());
}

// A record of the object named by the number, with nothing but the value
// besides (with a one-digit object and four characters, 10 bytes).
LinkReport numberedRecord(int number, const QString& value)
{
    return LinkReport::record(DataFromDevice(QString::number(number), QString(), QString(), value, QString()));
}

QStringList takenAfter(LinkHandOff& handOff, const QStringList& puts)
{
    for (const QString& put : puts)
        handOff.put(reportOf(put));
    QStringList delivered;
    for (const LinkReport& report : handOff.take())
        delivered << putOf(report);
    return delivered;
}

struct HandOffCase
{
    const char* name;
    QStringList puts;
    QStringList taken;
};

class LinkHandOffOrderTest : public ::testing::TestWithParam<HandOffCase>
{};

TEST_P(LinkHandOffOrderTest, TakesTheReportsInOrderLessSupersededOnes)
{
    LinkHandOff handOff(100, 1000);
    EXPECT_EQ(takenAfter(handOff, GetParam().puts), GetParam().taken);
    EXPECT_EQ(handOff.pending(), 0);
    EXPECT_EQ(handOff.pendingBytes(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkHandOffOrderTest,
    ::testing::Values(HandOffCase{"UnkeyedReportsAllStay", {"ready", "lost", "ready"}, {"ready", "lost", "ready"}},
                      HandOffCase{"TwoValuesOfAKeyBothStay", {"a=1", "b=1", "a=2"}, {"a=1", "b=1", "a=2"}},
                      // The newest moves to where it came: the last of each key is the last taken.
                      HandOffCase{"ANewerValueReplacesTheNewestBesideTheFirst",
                                  {"a=1", "b=1", "a=2", "c=1", "a=3", "b=2", "b=3", "a=4"},
                                  {"a=1", "b=1", "c=1", "b=3", "a=4"}},
                      HandOffCase{"ADocumentLeavesOnlyTheNewestAmongUnkeyedReports",
                                  {"!doc=1", "ready", "!doc=2", "reply", "!doc=3"},
                                  {"ready", "reply", "!doc=3"}},
                      HandOffCase{"DistinctKeysAreNeverMerged", {"a=1", "a.b=1", "b=1"}, {"a=1", "a.b=1", "b=1"}}),
    [](const auto& info) { return info.param.name; });

TEST(LinkHandOffTest, TheTakerIsWokenOncePerTake)
{
    LinkHandOff handOff(100, 1000);
    EXPECT_TRUE(handOff.put(reportOf("ready")));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(handOff.put(reportOf("a=1")));
    EXPECT_EQ(handOff.take().size(), 3u);
    EXPECT_TRUE(handOff.put(reportOf("a=1")));
    EXPECT_EQ(handOff.replaced(), 1);
}

TEST(LinkHandOffTest, TheBoundsStopTheReaderUntilTheTake)
{
    struct Bound
    {
        int maxReports;
        qint64 maxBytes;
        int reportsToFill;
    };
    // Three reports of 10 bytes each fill either bound: a document, then records.
    const QByteArray document = "0123456789";
    for (const Bound bound : {Bound{3, 1000, 3}, Bound{100, 25, 3}}) {
        LinkHandOff handOff(bound.maxReports, bound.maxBytes);
        for (int i = 0; i < bound.reportsToFill; ++i) {
            EXPECT_FALSE(handOff.full()) << i;
            handOff.put(i == 0 ? LinkReport::homeScreenData(document) : numberedRecord(i, "abcd"));
        }
        EXPECT_TRUE(handOff.full());
        // A newer document takes no room of its own.
        handOff.put(LinkReport::homeScreenData(document));
        EXPECT_EQ(handOff.pending(), bound.reportsToFill);
        EXPECT_EQ(handOff.pendingBytes(), 10 * bound.reportsToFill);
        bool wasFull = false;
        EXPECT_EQ(handOff.take(&wasFull).size(), static_cast<std::size_t>(bound.reportsToFill));
        EXPECT_TRUE(wasFull);
        EXPECT_FALSE(handOff.full());
        handOff.put(numberedRecord(0, "abcd"));
        handOff.take(&wasFull);
        EXPECT_FALSE(wasFull);
        EXPECT_EQ(handOff.mostPending(), bound.reportsToFill);
    }
}

TEST(LinkHandOffTest, OneReaderAndOneTakerLoseNoLastValue)
{
    constexpr int Values = 20000;
    constexpr int Keys = 7;
    LinkHandOff handOff(64, 1 << 20);
    int last[Keys] = {};
    std::thread reader([&handOff] {
        for (int i = 1; i <= Values; ++i) {
            while (handOff.full())
                std::this_thread::yield();
            handOff.put(numberedRecord(i % Keys, QString::number(i)));
        }
    });
    int taken = 0;
    while (taken < Keys) {
        for (const LinkReport& report : handOff.take()) {
            const int key = report.data().poName.toInt();
            const int i = report.data().value.toInt();
            EXPECT_LT(last[key], i);
            last[key] = i;
        }
        taken = 0;
        for (int key = 0; key < Keys; ++key)
            taken += last[key] > Values - Keys ? 1 : 0;
    }
    reader.join();
    EXPECT_LE(handOff.mostPending(), 64);
}

} // namespace
