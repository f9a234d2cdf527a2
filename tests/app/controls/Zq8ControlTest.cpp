// The control base against the model host: which records reach a control,
// how its subscription follows names, other controls and logins.

#include "ControlTestSupport.h"

#include "controls/Zq8EnumSV.h"
#include "controls/Zq8TextSV.h"

#include <algorithm>

namespace {

using KstTest::RecordingControl;
using KstTest::SharedModelHost;
using KstTest::waitUntil;

// Ends in a backslash so that a state variable's name can be appended directly, giving for example
// \\Preset\ZoneGains\SV\Channel_2_Gain.
const std::string ZoneGains = R"(\\Preset\ZoneGains\SV\)";

class Zq8ControlTest : public KstTest::ControlHostTest
{};

TEST_F(Zq8ControlTest, APercentBindingTakesOnlyRecordsOfItsForm)
{
    RecordingControl percent("ZoneGains", "Channel_2_Gain", "%");
    RecordingControl text("ZoneGains", "Channel_2_Gain");
    // Both subscriptions must stand before the other console sets; a later one would bring the new
    // value in its "subr" and no "set" would follow. The one set then comes back in two forms.
    ASSERT_TRUE(awaitRecord("subr", "Channel_2_Gain", "%"));
    ASSERT_TRUE(awaitRecord("subr", "Channel_2_Gain"));
    setFromAnotherConsole(ZoneGains + "Channel_2_Gain", "-4");
    ASSERT_TRUE(awaitRecord("set", "Channel_2_Gain", "%"));
    ASSERT_TRUE(awaitRecord("set", "Channel_2_Gain"));

    // Asserted before the loop, which would pass without checking anything if no record had been
    // handled.
    ASSERT_TRUE(percent.handledCommand("set"));
    for (const DataFromDevice& record : percent.handled)
        EXPECT_EQ(record.valueType, QStringLiteral("%")) << record.command.toStdString();
    ASSERT_TRUE(text.handledCommand("set"));
    for (const DataFromDevice& record : text.handled)
        EXPECT_EQ(record.valueType, QString()) << record.command.toStdString();
}

TEST_F(Zq8ControlTest, TheEchoOfAWriteNeverReachesTheControlButAnotherConsolesSetDoes)
{
    RecordingControl mute("ZoneGains", "Channel_3_Mute");
    ASSERT_TRUE(awaitRecord("subr", "Channel_3_Mute"));
    // Writes the opposite of what the "subr" reported, so that the write is a real change whatever
    // the shared host holds.
    const QString mine = mute.handled.back().value == "On" ? QStringLiteral("Off") : QStringLiteral("On");
    link()->sendRequest({"ZoneGains", "Channel_3_Mute", "", mine, "set"});
    // Waits on the link's records and not on the control's, since the control is expected to stay
    // without this one.
    ASSERT_TRUE(awaitRecord("setr", "Channel_3_Mute"));
    EXPECT_FALSE(mute.handledCommand("setr"));

    setFromAnotherConsole(ZoneGains + "Channel_3_Mute", mine == "On" ? "Off" : "On");
    ASSERT_TRUE(waitUntil([&mute] { return mute.handledCommand("set"); }));
    // Asked again after a later record has arrived, so an echo that was merely slow would be
    // noticed too.
    EXPECT_FALSE(mute.handledCommand("setr"));
}

TEST_F(Zq8ControlTest, WhenOneOfTwoControlsGoesTheOtherSubscribesAgain)
{
    auto leaving = std::make_unique<RecordingControl>("ZoneGains", "Channel_4_Gain");
    RecordingControl staying("ZoneGains", "Channel_4_Gain");
    ASSERT_TRUE(awaitRecord("subr", "Channel_4_Gain"));
    sent.clear();

    leaving.reset();
    const QByteArray sub = "sub \"\\\\Preset\\ZoneGains\\SV\\Channel_4_Gain\\\"\n";
    // Both controls share one subscription on the link, so the leaving one's "unsub" ends it for
    // the other as well. At this point only that line has gone out; the new "sub" follows when
    // staying is handed the "unsubr".
    ASSERT_EQ(lines(), QByteArrayList({"unsub \"\\\\Preset\\ZoneGains\\SV\\Channel_4_Gain\\\"\n"}));
    ASSERT_TRUE(waitUntil([&staying] { return staying.handledCommand("unsubr"); }));
    EXPECT_EQ(lines().mid(1), QByteArrayList({sub}));
    // Subscribed again before another console sets, or that set would only be the "subr"'s value.
    ASSERT_TRUE(waitUntil([&staying] {
        const auto isCommand = [](const char* command) {
            return [command](const DataFromDevice& record) { return record.command == QLatin1String(command); };
        };
        // The search for "subr" starts at the "unsubr", because the answer to the first
        // subscription is also among the handled records. Without an "unsubr" it starts at the end
        // and finds nothing, so the wait goes on.
        const auto unsubscribed = std::find_if(staying.handled.begin(), staying.handled.end(), isCommand("unsubr"));
        return std::find_if(unsubscribed, staying.handled.end(), isCommand("subr")) != staying.handled.end();
    }));

    // The subscription holds: another console's set arrives.
    setFromAnotherConsole(ZoneGains + "Channel_4_Gain", "-7");
    EXPECT_TRUE(waitUntil([&staying] { return staying.handledCommand("set"); }));
}

TEST_F(Zq8ControlTest, APercentBindingEndsItsOwnSubscription)
{
    auto percent = std::make_unique<RecordingControl>("ZoneGains", "Channel_5_Gain", "%");
    RecordingControl sentinel("ZoneGains", "Channel_6_Gain", "%");
    ASSERT_TRUE(awaitRecord("subr", "Channel_5_Gain", "%"));
    ASSERT_TRUE(awaitRecord("subr", "Channel_6_Gain", "%"));
    sent.clear();

    percent.reset();
    // The path ends in the form, "%" here, where a plain binding's path ends in the backslash.
    // Without it the line would name another subscription.
    EXPECT_EQ(lines(), QByteArrayList({"unsub \"\\\\Preset\\ZoneGains\\SV\\Channel_5_Gain\\%\"\n"}));
    ASSERT_TRUE(awaitRecord("unsubr", "Channel_5_Gain", "%"));

    // Sets from one console come back in order: the sentinel's arrives after
    // anything the gone subscription would still bring.
    records.clear();
    setFromAnotherConsole(ZoneGains + "Channel_5_Gain", "-8");
    setFromAnotherConsole(ZoneGains + "Channel_6_Gain", "-8");
    ASSERT_TRUE(awaitRecord("set", "Channel_6_Gain", "%"));
    // Both forms are checked, so a set that came back under the plain binding would be caught as
    // well.
    EXPECT_FALSE(hasRecord("set", "Channel_5_Gain", "%"));
    EXPECT_FALSE(hasRecord("set", "Channel_5_Gain"));
}

TEST_F(Zq8ControlTest, NamesSubscribeOnceSetAndLeaveTheOldBindingAlone)
{
    RecordingControl control("", "");
    control.setPoName("ZoneGains");
    control.setPoName("ZoneGains");
    EXPECT_TRUE(lines().isEmpty());
    // The first "sub" goes out here, once both names are set. The next change subscribes to the
    // new name and sends no "unsub" for the old one.
    control.setSvName("Channel_1_Gain");
    control.setSvName("Channel_2_Gain");
    EXPECT_EQ(lines(), QByteArrayList({"sub \"\\\\Preset\\ZoneGains\\SV\\Channel_1_Gain\\\"\n",
                                       "sub \"\\\\Preset\\ZoneGains\\SV\\Channel_2_Gain\\\"\n"}));
    // Completion subscribes to the current binding once more, hence the count of 2 for
    // Channel_2_Gain.
    control.componentCompleted();
    EXPECT_EQ(countLines("sub \"\\\\Preset\\ZoneGains\\SV\\Channel_2_Gain\\\"\n"), 2);
}

TEST_F(Zq8ControlTest, WhatHasNoBindingOrPollsSendsNothingWhenDestroyed)
{
    {
        RecordingControl unnamed("ZoneGains", "");
        RecordingControl meter("", "");
        // Set before the names, since an ordinary control would subscribe as soon as the second
        // name is given.
        meter.setIsMeter(true);
        meter.setPoName("Meters123");
        meter.setSvName("Channel_1_Level");
        meter.componentCompleted();
    }
    // Read after the block has closed, so the lines cover the controls' destruction as well as
    // their setup.
    EXPECT_TRUE(lines().isEmpty()) << lines().join().toStdString();
}

TEST_F(Zq8ControlTest, ALostProcessorComesBackAndEveryLiveControlSubscribesAgain)
{
    RecordingControl percent("ZoneGains", "Channel_1_Gain", "%");
    Zq8TextSV name;
    name.setPoName("NPO");
    // This binding has its own path, \\Node\SV\DeviceName, without the Preset part the ZoneGains
    // controls have.
    name.setSvName("Node\\SV\\DeviceName");
    Zq8EnumSV mute;
    mute.setPoName("ZoneGains");
    mute.setSvName("Channel_1_Mute");
    QSignalSpy lost(&percent, &Zq8Control::connectionLost);
    QSignalSpy ready(&percent, &Zq8Control::oxaNetReady);
    // A value from the host proves that the subscriptions were working before the processor is
    // lost.
    ASSERT_TRUE(waitUntil([&name] { return !name.value().isEmpty(); }));

    SharedModelHost::restart();
    ASSERT_TRUE(waitUntil([&lost] { return !lost.isEmpty(); }));
    for (const Zq8Control* control : std::initializer_list<const Zq8Control*>{&percent, &name, &mute})
        EXPECT_FALSE(control->connectionAvailable());

    // Both are emptied before the new login, so that the lines and the "subr" checked below cannot
    // stem from the first connection.
    sent.clear();
    percent.handled.clear();
    ASSERT_TRUE(logIn());
    EXPECT_EQ(ready.size(), 1);
    // Taken as soon as the login returns, so the controls must have subscribed by then. Each line
    // may occur once, and the enum control sends two: an "lc" for its EN path and the usual "sub".
    const QByteArrayList after = lines();
    for (const QByteArray& line :
         {QByteArray("sub \"\\\\Preset\\ZoneGains\\SV\\Channel_1_Gain\\%\"\n"),
          QByteArray("sub \"\\\\Node\\SV\\DeviceName\\\"\n"),
          QByteArray("lc \"\\\\Preset\\ZoneGains\\SV\\Channel_1_Mute\\EN\\\"\n"),
          QByteArray("sub \"\\\\Preset\\ZoneGains\\SV\\Channel_1_Mute\\\"\n")})
        EXPECT_EQ(after.count(line), 1) << line.toStdString();
    EXPECT_TRUE(waitUntil([&percent] { return percent.handledCommand("subr"); }));
}

} // namespace
