// Buttons: on/off state and toggles, and nudges: the number read from each
// kind of text, the range and step chosen, the text written; then against
// the model host.

#include "ControlTestSupport.h"

#include "controls/Zq8Button.h"

namespace {

using KstTest::waitUntil;

// Ranges as the application data store hands them to the views.
const QString EqFrequencyRanges = R"([{"high":100,"low":20,"range":"0"},{"high":1000,"low":100,"range":"1"},)"
                                  R"({"high":10000,"low":1000,"range":"2"},{"high":22000,"low":10000,"range":"3"}])";
// Neighbouring ranges share their boundary, so a ratio of 40 lies in two of them; the nudge rows
// below use that value in both directions.
const QString CompressorRatioRanges =
    R"([{"high":2,"low":1,"range":"0"},{"high":4,"low":2,"range":"1"},{"high":15,"low":4,"range":"2"},)"
    R"({"high":40,"low":15,"range":"3"},{"high":200,"low":40,"range":"4"}])";
const QString ReleaseRanges =
    R"([{"high":50,"low":5,"range":"0"},{"high":150,"low":50,"range":"1"},{"high":360,"low":150,"range":"2"}])";
const QString DelayAmountRanges = R"([{"high":1,"low":0,"range":"0"},{"high":10,"low":1,"range":"1"},)"
                                  R"({"high":100,"low":10,"range":"2"},{"high":1000,"low":100,"range":"3"}])";

// The type is set before the names, because a binding is complete once both names are set and its
// records are read according to the type.
std::unique_ptr<Zq8Button> button(const QString& poName, const QString& svName, Zq8Button::ButtonType type)
{
    auto made = std::make_unique<Zq8Button>();
    made->setButtonType(type);
    made->setPoName(poName);
    made->setSvName(svName);
    return made;
}

// Builds the line the client sends for a write. For Limiter1, Limiter and "0" it is: set
// "\\Preset\Limiter1\SV\Limiter\" "0", ended by a bare newline.
QByteArray setLine(const QString& poName, const QString& svName, const QString& value)
{
    return ("set \"\\\\Preset\\" + poName + "\\SV\\" + svName + "\\\" \"" + value + "\"\n").toUtf8();
}

class ButtonUnitTest : public KstTest::ControlUnitTest
{};

TEST_F(ButtonUnitTest, AnOnOffButtonFollowsOnlyItsFourTexts)
{
    auto toggle = button("Limiter1", "Limiter", Zq8Button::SV);
    // One button takes all the rows in turn, so their order matters: "Bypass" comes after "1" and
    // the state stays true, the empty text comes after "Off" and it stays false.
    const struct
    {
        const char* text;
        bool active;
    } rows[] = {{"1", true}, {"Bypass", true}, {"Off", false}, {"", false}, {"On", true}, {"0", false}};
    for (const auto& row : rows) {
        deliver("Limiter1", "Limiter", row.text);
        EXPECT_EQ(toggle->activeState(), row.active) << row.text;
    }
    // The last row left the button off, so it is switched on again first. The toggle then sends
    // the opposite, "0", while activeState() still reads true: the state waits for a record, and
    // the link is logged out.
    deliver("Limiter1", "Limiter", "1");
    toggle->toggleValueWithoutFeedback();
    EXPECT_TRUE(toggle->activeState());
    EXPECT_EQ(lines(), QByteArrayList({setLine("Limiter1", "Limiter", "0")}));
}

TEST_F(ButtonUnitTest, AClickButtonIgnoresRecords)
{
    auto shot = button("Hwl1", "ClearAll", Zq8Button::SingleShot);
    QSignalSpy nudged(shot.get(), &Zq8Button::valueToNudgeChanged);
    // The same "1" that switches an SV button on must neither change the state nor announce a
    // value here.
    deliver("Hwl1", "ClearAll", "1");
    EXPECT_FALSE(shot->activeState());
    EXPECT_TRUE(nudged.isEmpty());
}

TEST_F(ButtonUnitTest, ANudgeButtonReadsTheNumberOfEachKindOfText)
{
    // The state variable's name matters as well as the text: "Out" reads as 20100 for the LP
    // frequency and as 15.9 for the HP one. Units are scaled, so "1.25kHz" gives 1250 and "1m 30s"
    // gives 60 + 30 = 90. Letter case is ignored for "KHZ" but not for "DB", where -3.0 is read as
    // 0. An infinite ratio becomes the finite 199, which can still be stepped.
    const struct
    {
        const char* poName;
        const char* svName;
        const char* text;
        float value;
    } rows[] = {
        {"CrossoverIIR1", "Band_1_Phase", "45 deg", 45},
        {"Limiter1", "Release", "165dB/s", 165},
        {"SubharmonicSynth1", "Subharmonics", "50%", 50},
        {"PEQOut1", "Band_1_Frequency", "1.25kHz", 1250},
        {"PEQOut1", "Band_1_Frequency", "1.25KHZ", 1250},
        {"PEQOut1", "Band_1_Frequency", "500hz", 500},
        {"PEQOut1", "Band_1_Gain", "-3.0dB", -3},
        {"PEQOut1", "Band_1_Gain", "-3.0DB", 0},
        {"CompressorMid1", "Ratio", "4.0:1", 4},
        {"CompressorMid1", "Ratio", "inf:1", 199},
        {"CrossoverIIR1", "Band_1_LPFrequency", "Out", 20100},
        {"CrossoverIIR1", "Band_1_HPFrequency", "Out", 15.9f},
        {"GateMid1", "Ratio", "1:4.0", 4},
        {"DelayOut1", "Amount", "1.50ms/1.68ft/0.51m", 1.5f},
        {"DelayOut1", "Amount", "0ft/0ms", 0},
        {"Hwl1", "LiftTime", "1m 30s", 90},
        {"Hwl1", "LiftTime", "45s", 45},
        {"Limiter1", "Attack", "1.0 ms", 1},
        {"Limiter1", "Hold", "12ms", 12},
        {"AGC1", "Window", "2.5 s", 2.5f},
        {"AGC1", "Window", "3S", 3},
        {"AGC1", "Window", "5m ", 300},
        {"PEQOut1", "Band_1_Q", "0.7", 0.7f},
        {"PEQOut1", "Band_1_Q", "wide", 0},
    };
    for (const auto& row : rows) {
        // A new button for each row keeps the number of one row from passing for the result of the
        // next.
        auto nudge = button(row.poName, row.svName, Zq8Button::Nudge);
        QSignalSpy announced(nudge.get(), &Zq8Button::valueToNudgeChanged);
        deliver(row.poName, row.svName, row.text);
        EXPECT_FLOAT_EQ(nudge->valueToNudge(), row.value) << row.poName << " " << row.text;
        EXPECT_EQ(announced.size(), 1) << row.text;
    }
}

TEST_F(ButtonUnitTest, ACrossoverOutThatIsNeitherPassLeavesTheValue)
{
    auto nudge = button("CrossoverIIR1", "Band_1_Frequency", Zq8Button::Nudge);
    deliver("CrossoverIIR1", "Band_1_Frequency", "120Hz");
    // Spied on only after the 120Hz record, whose own announcement would otherwise be counted. The
    // name has neither LP nor HP in it, so "Out" has no number to stand for and 120 remains.
    QSignalSpy announced(nudge.get(), &Zq8Button::valueToNudgeChanged);
    deliver("CrossoverIIR1", "Band_1_Frequency", "Out");
    EXPECT_EQ(nudge->valueToNudge(), 120.0f);
    EXPECT_TRUE(announced.isEmpty());
}

TEST_F(ButtonUnitTest, EveryRecordIsAnnouncedEvenWhenTheValueStays)
{
    auto nudge = button("PEQOut1", "Band_1_Gain", Zq8Button::Nudge);
    QSignalSpy announced(nudge.get(), &Zq8Button::valueToNudgeChanged);
    deliver("PEQOut1", "Band_1_Gain", "2.0dB");
    deliver("PEQOut1", "Band_1_Gain", "2.0dB");
    deliver("PEQOut1", "Band_1_Gain", "2.0dB", "unsubr");
    // The signal tells that a record came, not that the number changed, and an "unsubr" counts
    // too. A "setr" is the exception, as the test of the refused step below shows.
    EXPECT_EQ(announced.size(), 3);
}

TEST_F(ButtonUnitTest, ANudgeStepsByTheRangeItsValueLiesInAndWritesTheParametersText)
{
    // A value on a boundary takes the range that lies in the direction of the step: 100Hz goes up
    // by 1 to 101 but down by 0.1 to 99.9, and a ratio of 40 goes up to 200 but down by 5 to 35.
    // Release runs the other way round, so a nudge of +1 turns 100 into 98. With no ranges the
    // classes decide the step: 0.1 for an EQ gain, 0.5 for the RTA's. An unknown class has no
    // step, yet the unchanged -3 is still written.
    const struct
    {
        const char* poName;
        const char* svName;
        const char* text;
        QString ranges;
        int direction;
        const char* svClass;
        const char* poClass;
        const char* sent;
    } rows[] = {
        {"PEQOut1", "Band_1_Frequency", "500Hz", EqFrequencyRanges, 1, "Frequency", "EQ", "501"},
        {"PEQOut1", "Band_1_Frequency", "100Hz", EqFrequencyRanges, 1, "Frequency", "EQ", "101"},
        {"PEQOut1", "Band_1_Frequency", "100Hz", EqFrequencyRanges, -1, "Frequency", "EQ", "99.9"},
        {"PEQOut1", "Band_1_Frequency", "22kHz", EqFrequencyRanges, -1, "Frequency", "EQ", "21900"},
        {"CompressorMid1", "Ratio", "40:1", CompressorRatioRanges, 1, "Ratio", "Compressor", "200"},
        {"CompressorMid1", "Ratio", "40:1", CompressorRatioRanges, -1, "Ratio", "Compressor", "35"},
        {"Limiter1", "Release", "100dB/s", ReleaseRanges, 1, "Release", "Limiter", "98"},
        {"Limiter1", "Release", "100dB/s", ReleaseRanges, -1, "Release", "Limiter", "102"},
        {"DelayOut1", "Amount", "1.50ms/1.68ft/0.51m", DelayAmountRanges, 1, "Amount", "Delay", "1.56ms"},
        {"Hwl1", "LiftTime", "1m 30s", R"([{"high":60,"low":5,"range":"0"},{"high":300,"low":60,"range":"1"}])", 1,
         "LiftTime", "Hwl", "95s"},
        {"PEQOut1", "Band_1_Gain", "-3.0dB", "[]", 1, "Gain", "EQ", "-2.9"},
        {"RTA", "Gain", "10.0dB", "[]", -1, "Gain", "RTA", "9.5"},
        {"PEQOut1", "Band_1_Gain", "-3.0dB", "[]", 1, "Gain", "Unknown", "-3"},
    };
    for (const auto& row : rows) {
        auto nudge = button(row.poName, row.svName, Zq8Button::Nudge);
        nudge->setNudgeJsonData(row.ranges);
        deliver(row.poName, row.svName, row.text);
        // Drops the line written by the row before, so that exactly one is left to compare.
        sent.clear();
        nudge->onNudged(row.direction, row.svClass, row.poClass);
        EXPECT_EQ(lines(), QByteArrayList({setLine(row.poName, row.svName, row.sent)})) << row.poClass << " " << row.text;
    }
}

TEST_F(ButtonUnitTest, ASecondNudgeBuildsOnTheFirstAndAnUnfittingRangeKeepsTheLastStep)
{
    auto nudge = button("PEQOut1", "Band_1_Frequency", Zq8Button::Nudge);
    nudge->setNudgeJsonData(EqFrequencyRanges);
    deliver("PEQOut1", "Band_1_Frequency", "999Hz");
    // No record arrives between these steps, so each builds on the number the one before wrote.
    // 999 goes up by 1 to 1000; from there the range above applies, with a step of 10, giving
    // 1010.
    nudge->onNudged(1, "Frequency", "EQ");
    nudge->onNudged(1, "Frequency", "EQ");
    // Broken ranges: the step of the last range that fitted.
    nudge->setNudgeJsonData("not json");
    // Keeps the step of 10 and goes from 1010 to 1020.
    nudge->onNudged(1, "Frequency", "EQ");
    EXPECT_EQ(lines(), QByteArrayList({setLine("PEQOut1", "Band_1_Frequency", "1000"),
                                       setLine("PEQOut1", "Band_1_Frequency", "1010"),
                                       setLine("PEQOut1", "Band_1_Frequency", "1020")}));
}

// Held at "+" to the processor's limit: the step over it is answered with the
// value the processor keeps and no notification; the next "-" goes from there.
TEST_F(ButtonUnitTest, AStepTheProcessorDoesNotTakeLeavesTheBaseAtWhatItReported)
{
    auto nudge = button("PEQOut1", "Band_1_Gain", Zq8Button::Nudge);
    nudge->setNudgeJsonData("[]");
    QSignalSpy announced(nudge.get(), &Zq8Button::valueToNudgeChanged);
    deliver("PEQOut1", "Band_1_Gain", "20.0dB");
    nudge->onNudged(1, "Gain", "EQ");
    // The nudge has written 20.1, but the reported text and value stay at what the last record
    // said until the processor speaks.
    EXPECT_EQ(nudge->reportedText(), QStringLiteral("20.0dB"));
    EXPECT_FLOAT_EQ(nudge->reportedValue(), 20.0f);
    deliver("PEQOut1", "Band_1_Gain", "20.0dB", "setr");
    // The answer moves no held button on.
    EXPECT_EQ(announced.size(), 1);
    sent.clear();
    // The "setr" has put the base back to 20.0, so this step gives 19.9. Had the base stayed at
    // the refused 20.1, the line would say 20.
    nudge->onNudged(-1, "Gain", "EQ");
    EXPECT_EQ(lines(), QByteArrayList({setLine("PEQOut1", "Band_1_Gain", "19.9")}));

    // An answer without a value, or another binding's, changes nothing.
    deliver("PEQOut1", "Band_1_Gain", "", "setr");
    deliver("PEQOut1", "Band_2_Gain", "-5.0dB", "setr");
    EXPECT_EQ(nudge->reportedText(), QStringLiteral("20.0dB"));
    // 19.9 is the base left by the last nudge while the report is still 20.0dB, so the two differ
    // and a wrongly accepted answer would show in one of them.
    EXPECT_FLOAT_EQ(nudge->valueToNudge(), 19.9f);
}

class ButtonHostTest : public KstTest::ControlHostTest
{};

TEST_F(ButtonHostTest, ANudgeOfABandFrequencyStepsByItsRangeAndFollowsTheProcessor)
{
    // The host is shared between tests, so the start value is set here instead of assumed. The
    // call returns after the console's answer is read, and the wait below makes sure the button
    // has the 500 as well.
    setFromAnotherConsole(R"(\\Preset\PEQOut3\SV\Band_2_Frequency)", "500");
    auto nudge = button("PEQOut3", "Band_2_Frequency", Zq8Button::Nudge);
    nudge->setNudgeJsonData(EqFrequencyRanges);
    ASSERT_TRUE(waitUntil([&] { return nudge->valueToNudge() == 500; }));
    QSignalSpy announced(nudge.get(), &Zq8Button::valueToNudgeChanged);

    nudge->onNudged(1, "Frequency", "EQ");
    // Neither the nudge itself nor a "setr" is announced, so this waits for the record in which
    // the processor reports the new value.
    ASSERT_TRUE(waitUntil([&] { return !announced.isEmpty(); }));
    EXPECT_EQ(announced.at(0).at(0).toFloat(), 501.0f);
    // Held: the next nudge follows the processor's answer.
    nudge->onNudged(1, "Frequency", "EQ");
    ASSERT_TRUE(waitUntil([&] { return announced.size() == 2; }));
    EXPECT_EQ(nudge->valueToNudge(), 502.0f);
    // 2000 is far from any step of this button, so reaching it can come only from the other
    // console's set.
    setFromAnotherConsole(R"(\\Preset\PEQOut3\SV\Band_2_Frequency)", "2000");
    EXPECT_TRUE(waitUntil([&] { return nudge->valueToNudge() == 2000; }));
}

TEST_F(ButtonHostTest, AnOnOffToggleFlipsTheSwitchAndFollowsAnotherConsole)
{
    auto toggle = button("Limiter2", "Limiter", Zq8Button::SV);
    // The state means something only after the subscription's first answer. Whatever it is then,
    // the test works from it and does not assume on or off.
    ASSERT_TRUE(awaitRecord("subr", "Limiter"));
    const bool before = toggle->activeState();
    toggle->toggleValueWithoutFeedback();
    ASSERT_TRUE(waitUntil([&] { return toggle->activeState() != before; }));
    // Sets the state the switch had before the toggle, which is a real change by now and also
    // leaves the shared host as it was found.
    setFromAnotherConsole(R"(\\Preset\Limiter2\SV\Limiter)", before ? "On" : "Off");
    EXPECT_TRUE(waitUntil([&] { return toggle->activeState() == before; }));
}

} // namespace
