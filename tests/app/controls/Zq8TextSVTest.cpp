// Text and enumeration bindings against the model host: what they send for
// writes, reads and lists, and which answers they announce.

#include "ControlTestSupport.h"

#include "appsupport/MessageRecorder.h"
#include "controls/Zq8EnumSV.h"
#include "controls/Zq8TextSV.h"

#include <QElapsedTimer>

namespace {

using KstTest::waitUntil;

// A text binding of the state variable, its first value arrived.
std::unique_ptr<Zq8TextSV> boundText(const QString& poName, const QString& svName)
{
    // The binding comes back without waiting for the processor; a test that needs its text waits
    // until value() is no longer empty.
    auto text = std::make_unique<Zq8TextSV>();
    text->setPoName(poName);
    text->setSvName(svName);
    return text;
}

// The fixture adds nothing of its own: the recorded lines, the link and the view come from
// ControlHostTest. Tests clear `sent` once their binding is made, so that lines() then shows just
// what the tested step sends.
class Zq8TextSVTest : public KstTest::ControlHostTest
{};

TEST_F(Zq8TextSVTest, WritingTheProcessorsTextSendsNothingAndAnotherTextOneSetAtOnce)
{
    auto mute = boundText("ZoneGains", "Channel_6_Mute");
    ASSERT_TRUE(waitUntil([&mute] { return !mute->value().isEmpty(); }));
    const QString reported = mute->value();
    // The host may hold either text, so the test derives one that differs. With "On" reported,
    // writing "On" sends nothing and writing "Off" sends one set line for Channel_6_Mute.
    const QString other = reported == "On" ? QStringLiteral("Off") : QStringLiteral("On");
    sent.clear();

    mute->setValue(reported);
    EXPECT_TRUE(lines().isEmpty());
    mute->setValue(other);
    // No events run between the write and this check, so the set must leave within setValue
    // itself, unlike the throttled writes of setValueWithoutFeedback.
    EXPECT_EQ(lines(), QByteArrayList({"set \"\\\\Preset\\ZoneGains\\SV\\Channel_6_Mute\\\" \"" + other.toUtf8() + "\"\n"}));
}

TEST_F(Zq8TextSVTest, ABurstOfWritesSendsItsLastTextOnceAfterTheThrottle)
{
    auto name = boundText("NPO", "Node\\SV\\DeviceName");
    sent.clear();
    // The clock starts before the first write, so the lower bound below holds whichever write of
    // the burst starts the throttle.
    QElapsedTimer clock;
    clock.start();
    name->setValueWithoutFeedback("Left");
    name->setValueWithoutFeedback("Centre");
    name->setValueWithoutFeedback("Stage Right");
    EXPECT_TRUE(lines().isEmpty());
    ASSERT_TRUE(waitUntil([this] { return !lines().isEmpty(); }));
    // The 10 ms of slack allow for a timer that fires slightly early.
    EXPECT_GE(clock.elapsed(), Zq8TextSV::ThrottleMs - 10);
    // Two further throttle periods give a second, unwanted set the time to appear before the exact
    // comparison.
    KstTest::runEvents(2 * Zq8TextSV::ThrottleMs);
    EXPECT_EQ(lines(), QByteArrayList({"set \"\\\\Node\\SV\\DeviceName\\\" \"Stage Right\"\n"}));
    // Its unsubscription is answered before the next test binds the same state variable.
    name.reset();
    EXPECT_TRUE(awaitRecord("unsubr", "Node\\SV\\DeviceName"));
}

TEST_F(Zq8TextSVTest, OneReadIsOutstandingAndItsAnswerIsAnnouncedEvenWhenRepeated)
{
    // The console answers a read at the state variable's next set.
    const std::string deviceName = R"(\\Node\SV\DeviceName)";
    const QByteArray read = "asyncget \"\\\\Node\\SV\\DeviceName\\\"\n";
    // The read may reach the console after a set made at once: set until it is answered.
    const auto setUntil = [&deviceName](const auto& answered) {
        // At most 20 sets, each followed by up to 500 ms of waiting, bound this at about ten
        // seconds. The loop ends with the first set that brings the answer.
        for (int attempt = 0; attempt < 20 && !answered(); ++attempt) {
            setFromAnotherConsole(deviceName, "MORAVEX");
            waitUntil(answered, 500);
        }
        return answered();
    };
    Zq8TextSV name;
    // This comes before the names, because the binding sends its request as soon as both names are
    // known. As a meter, this text binding asks with asyncget instead of sub.
    name.setIsMeter(true);
    name.setPoName("NPO");
    name.setSvName("Node\\SV\\DeviceName");
    EXPECT_EQ(lines(), QByteArrayList({read}));
    // The binding's first read is the one outstanding: a poll before its answer sends nothing.
    name.requestValue();
    EXPECT_EQ(lines(), QByteArrayList({read}));
    ASSERT_TRUE(setUntil([&name] { return name.value() == "MORAVEX"; }));
    // Made after the first answer has arrived, the spy counts just the answers to the two reads
    // that follow.
    QSignalSpy changed(&name, &Zq8TextSV::valueChanged);
    sent.clear();

    name.requestValue();
    name.requestValue();
    // The second request is swallowed while the first is unanswered, so two calls leave one line.
    EXPECT_EQ(lines(), QByteArrayList({read}));
    ASSERT_TRUE(setUntil([&changed] { return changed.size() == 1; }));
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("MORAVEX"));

    name.requestValue();
    // `sent` was last cleared before the pair of requests: one line came from that pair, and the
    // second shows that an answer frees the binding to read again.
    EXPECT_EQ(countLines(read), 2);
    ASSERT_TRUE(setUntil([&changed] { return changed.size() == 2; }));
    EXPECT_EQ(changed.at(1).at(0).toString(), QStringLiteral("MORAVEX"));
}

TEST_F(Zq8TextSVTest, AnUnsubscriptionOfTheBindingLeavesTheTextAndSubscribesAgain)
{
    auto mute = boundText("ZoneGains", "Channel_5_Mute");
    ASSERT_TRUE(waitUntil([&mute] { return !mute->value().isEmpty(); }));
    const QString reported = mute->value();
    sent.clear();
    // The record is put on the link by hand. Its first two fields name the binding and the last
    // one is the kind of record, here an unsubscription.
    emit link()->dataAvailable({"ZoneGains", "Channel_5_Mute", "", "", "unsubr"});
    EXPECT_EQ(mute->value(), reported);
    EXPECT_EQ(lines(), QByteArrayList({"sub \"\\\\Preset\\ZoneGains\\SV\\Channel_5_Mute\\\"\n"}));
}

TEST_F(Zq8TextSVTest, TheEndOfABusySpellRequestsAgain)
{
    auto mute = boundText("ZoneGains", "Channel_5_Mute");
    // The recorder has to exist before the busy spell ends, since the message is logged during
    // that call.
    KstTest::MessageRecorder log;
    sent.clear();
    view->setAppBusyPreventClose(true);
    EXPECT_TRUE(lines().isEmpty());
    view->setAppBusyPreventClose(false);
    EXPECT_EQ(lines(), QByteArrayList({"sub \"\\\\Preset\\ZoneGains\\SV\\Channel_5_Mute\\\"\n"}));
    EXPECT_TRUE(log.contains("resubscribing to ZoneGains:Channel_5_Mute"));
}

TEST_F(Zq8TextSVTest, ANodeBindingWritesThroughTheNodePath)
{
    // A name that starts with "Node\" is itself the path, and "NPO" does not appear in what is
    // sent. For other objects the path is built from both names, as in
    // \\Preset\ZoneGains\SV\Channel_5_Mute.
    auto command = boundText("NPO", "Node\\Config\\SV\\Command");
    sent.clear();
    command->setValue("{`method`:`None`,`id`:`t`}");
    command->cancelSubscription();
    EXPECT_EQ(lines(), QByteArrayList({"set \"\\\\Node\\Config\\SV\\Command\\\" \"{`method`:`None`,`id`:`t`}\"\n",
                                       "unsub \"\\\\Node\\Config\\SV\\Command\\\"\n"}));
}

TEST_F(Zq8TextSVTest, AnEnumBindingAsksForItsListThenSubscribesAndTakesOnlyItsOwnList)
{
    Zq8EnumSV mute;
    QSignalSpy changed(&mute, &Zq8EnumSV::enumsChanged);
    mute.setPoName("ZoneGains");
    mute.setSvName("Channel_2_Mute");
    // The list request goes to the state variable's path with \EN added, and leaves before the
    // subscription.
    EXPECT_EQ(lines(), QByteArrayList({"lc \"\\\\Preset\\ZoneGains\\SV\\Channel_2_Mute\\EN\\\"\n",
                                       "sub \"\\\\Preset\\ZoneGains\\SV\\Channel_2_Mute\\\"\n"}));
    ASSERT_TRUE(waitUntil([&mute] { return !mute.enums().isEmpty(); }));
    EXPECT_EQ(mute.enums(), QStringList({"Off", "On"}));
    EXPECT_EQ(changed.size(), 1);

    // The first list belongs to Channel_3_Mute and must be ignored. The second is the binding's
    // own but equal to what it holds, so enumsChanged stays at one.
    emit link()->enumsAvailable({"Low", "High"}, "\\\\Preset\\ZoneGains\\SV\\Channel_3_Mute\\EN");
    emit link()->enumsAvailable({"Off", "On"}, "\\\\Preset\\ZoneGains\\SV\\Channel_2_Mute\\EN");
    EXPECT_EQ(mute.enums(), QStringList({"Off", "On"}));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(waitUntil([&mute] { return !mute.value().isEmpty(); }));
}

TEST_F(Zq8TextSVTest, AnEnumBindingOfANodePathListsTheNodePath)
{
    Zq8EnumSV state;
    state.setIsMeter(true);
    state.setPoName("NPO");
    state.setSvName("Node\\Settings\\SV\\PresetIsModified");
    EXPECT_EQ(lines(), QByteArrayList({"lc \"\\\\Node\\Settings\\SV\\PresetIsModified\\EN\\\"\n",
                                       "sub \"\\\\Node\\Settings\\SV\\PresetIsModified\\\"\n"}));
    ASSERT_TRUE(waitUntil([&state] { return !state.enums().isEmpty(); }));
    EXPECT_EQ(state.enums(), QStringList({"NotModified", "Modified"}));
}

} // namespace
