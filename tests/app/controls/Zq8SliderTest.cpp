// Sliders and numeric values: the positions and numbers they read from the
// processor's texts, what they write and how often, on a clock of the test's
// own; then against the model host.

#include "ControlTestSupport.h"

#include "controls/Zq8NumericalSV.h"
#include "controls/Zq8Slider.h"

namespace {

using KstTest::waitUntil;

// A control bound to the state variable in that form, names set in that order.
template <typename Control>
std::unique_ptr<Control> bound(const QString& poName, const QString& svName, const QString& valueType)
{
    // The value type goes in before the names, so the binding has its final form by the time the
    // second name completes it.
    auto control = std::make_unique<Control>();
    control->setValueType(valueType);
    control->setPoName(poName);
    control->setSvName(svName);
    return control;
}

class SliderUnitTest : public KstTest::ControlUnitTest
{
protected:
    // Gives the texts, without their times, of the lines logged from that index on. A caller notes
    // the size of the log first and later reads just what its own step has sent.
    QByteArrayList sentSince(std::size_t first) const
    {
        QByteArrayList lines;
        for (std::size_t i = first; i < timedLines.size(); ++i)
            lines << timedLines[i].second;
        return lines;
    }
};

TEST_F(SliderUnitTest, ARatioSliderFindsTheStopOfAPercentText)
{
    auto ratio = bound<Zq8Slider>("CompressorMid1", "Ratio", "%");
    ratio->setRatioSlider(true);
    // The stops are numbered 0 to 37 and lie 100 / 37 apart: 0.10101% is stop 1 and 2.62626% is
    // stop 18, at 1800 / 37 = 48.65. A text that matches no stop, such as 101%, lands one place
    // past the end at 3800 / 37.
    const struct
    {
        const char* text;
        float position;
    } rows[] = {{"0.10101%", 100.0f / 37}, {"100%", 100}, {"0%", 0}, {"2.62626%", 1800.0f / 37}, {"101%", 3800.0f / 37}};
    for (const auto& row : rows) {
        deliver("CompressorMid1", "Ratio", row.text, "set", "%");
        EXPECT_FLOAT_EQ(ratio->stringProperty(), row.position) << row.text;
    }
    EXPECT_NEAR(100.0f / 37, 2.7027f, 1e-4f);
    EXPECT_TRUE(timedLines.empty());
}

TEST_F(SliderUnitTest, ARatioSliderWritesTheStopOfTheWholePosition)
{
    auto ratio = bound<Zq8Slider>("CompressorMid1", "Ratio", "%");
    // paced hands back the control itself, which lets the ratio mode be set in the same statement.
    paced(*ratio).setRatioSlider(true);
    // The position is rounded down to a stop: 50.5 x 37 / 100 = 18.7 writes stop 18, and 99.9
    // gives 36.96 and writes stop 36, not the last one. Positions outside 0 to 100 are brought to
    // the nearer end, where a Fader would send nothing.
    const struct
    {
        float position;
        const char* sent;
    } rows[] = {{50.5f, "2.62626"}, {100, "100"}, {0, "0"}, {2.7f, "0"}, {3, "0.10101"}, {99.9f, "39.3939"},
                {150, "100"}, {-5, "0"}};
    for (const auto& row : rows) {
        // Position 2.7 writes the same 0 as the row before it and must still send its line, so
        // each row counts from its own start.
        const std::size_t first = timedLines.size();
        ratio->setValueWithoutFeedback(row.position);
        clock.advance(Zq8Slider::ThrottleMs);
        EXPECT_EQ(sentSince(first), QByteArrayList({"set \"\\\\Preset\\CompressorMid1\\SV\\Ratio\\%\" \"" + QByteArray(row.sent)
                                                    + "\"\n"}))
            << row.position;
    }
}

TEST_F(SliderUnitTest, ATextBindingReadsTheNumberBeforeItsUnit)
{
    auto slider = bound<Zq8Slider>("PEQOut1", "Band_1_Frequency", "");
    // A kHz text is multiplied by 1000 in either letter case, and 4.0:1 gives the number before
    // the colon. Inf stands at 70, while Gate Off and unknown words stand at 0.
    const struct
    {
        const char* text;
        float position;
    } rows[] = {{"1.25kHz", 1250}, {"1.25KHZ", 1250}, {"500Hz", 500}, {"-3.0dB", -3}, {"4.0:1", 4},
                {"Inf", 70},       {"Gate Off", 0},  {"12.5", 12.5f}, {"odd", 0}};
    for (const auto& row : rows) {
        deliver("PEQOut1", "Band_1_Frequency", row.text);
        EXPECT_FLOAT_EQ(slider->stringProperty(), row.position) << row.text;
    }
    EXPECT_TRUE(timedLines.empty());
}

TEST_F(SliderUnitTest, APercentValueMovesTheSliderAndSendsNothing)
{
    auto slider = bound<Zq8Slider>("ZoneGains", "Channel_1_Gain", "%");
    QSignalSpy moved(slider.get(), &Zq8Slider::stringPropertyChanged);
    deliver("ZoneGains", "Channel_1_Gain", "37.5%", "set", "%");
    // A slider bound to the percent form skips the text form of the same state variable, and it
    // skips the answer to a get as well. The single signal therefore belongs to the first
    // delivery.
    deliver("ZoneGains", "Channel_1_Gain", "-2.0dB");
    deliver("ZoneGains", "Channel_1_Gain", "40%", "get", "%");
    EXPECT_EQ(slider->stringProperty(), 37.5f);
    EXPECT_EQ(moved.size(), 1);
    EXPECT_TRUE(timedLines.empty());
}

TEST_F(SliderUnitTest, ABurstOfDragsSendsAtMostOneSetPerThrottleAndTheLastPositionLast)
{
    auto slider = bound<Zq8Slider>("ZoneGains", "Channel_1_Gain", "%");
    paced(*slider);
    // The 101 moves come 1 ms apart in steps of one half, from 0 to 50.
    for (int step = 0; step <= 100; ++step) {
        slider->setValueWithoutFeedback(static_cast<float>(step) / 2);
        clock.advance(1);
    }
    // Without this last period the final position could still be held back.
    clock.advance(Zq8Slider::ThrottleMs);
    ASSERT_GE(timedLines.size(), 2u);
    // The move to 0 at time 0 already opens the throttle period, so the first line leaves exactly
    // when that period ends.
    EXPECT_EQ(timedLines.front().first, Zq8Slider::ThrottleMs);
    for (std::size_t i = 1; i < timedLines.size(); ++i)
        EXPECT_GE(timedLines[i].first - timedLines[i - 1].first, Zq8Slider::ThrottleMs);
    EXPECT_EQ(timedLines.back().second, QByteArray("set \"\\\\Preset\\ZoneGains\\SV\\Channel_1_Gain\\%\" \"50\"\n"));
}

TEST_F(SliderUnitTest, TheProcessorsOwnValueIsNeverWrittenBack)
{
    auto slider = bound<Zq8Slider>("ZoneGains", "Channel_1_Gain", "%");
    auto number = bound<Zq8NumericalSV>("PEQOut1", "Band_1_Gain", "");
    paced(*slider);
    paced(*number);
    deliver("ZoneGains", "Channel_1_Gain", "62.5%", "set", "%");
    deliver("PEQOut1", "Band_1_Gain", "-4.5dB");
    // Moving a control to the value the processor has just reported, as a view does when it
    // follows a change, must not send that value back.
    slider->setValueWithoutFeedback(62.5f);
    number->setValueWithoutFeedback(-4.5f);
    clock.advance(Zq8NumericalSV::ThrottleMs);
    EXPECT_TRUE(timedLines.empty());

    // A view writing the position itself sends at once, unthrottled.
    slider->setStringProperty(70);
    EXPECT_EQ(sentSince(0), QByteArrayList({"set \"\\\\Preset\\ZoneGains\\SV\\Channel_1_Gain\\%\" \"70\"\n"}));
}

TEST_F(SliderUnitTest, ANumericValueReadsItsTextsAndAnnouncesOnlyNewValues)
{
    auto number = bound<Zq8NumericalSV>("CompressorMid1", "Ratio", "");
    // NoValue marks a control that has not heard from the processor yet, which sets it apart from
    // a real 0.
    EXPECT_EQ(number->value(), Zq8NumericalSV::NoValue);
    QSignalSpy changed(number.get(), &Zq8NumericalSV::valueChanged);
    // In 1:4.0 the number after the colon counts, in 4.0:1 the one before it. Unlike the slider,
    // this control minds the letter case: 2.5KHZ gives 0. An empty text leaves the 12 standing,
    // and an unknown word gives 0.
    const struct
    {
        const char* text;
        float value;
    } rows[] = {{"1:4.0", 4},  {"On", 1},      {"Off", 0},  {"2.5kHz", 2500}, {"2.5KHZ", 0},
                {"-3.0dB", -3}, {"4.0:1", 4},  {"12", 12},  {"", 12},         {"odd", 0}};
    for (const auto& row : rows) {
        deliver("CompressorMid1", "Ratio", row.text);
        EXPECT_FLOAT_EQ(number->value(), row.value) << row.text;
    }
    // Each row but the empty one differs from the value before it, so every one of those nine must
    // announce itself. Reordering the rows can change this count.
    EXPECT_EQ(changed.size(), 9); // all but the empty text
    deliver("CompressorMid1", "Ratio", "3", "unsubr");
    EXPECT_FLOAT_EQ(number->value(), 0);
}

TEST_F(SliderUnitTest, ANumericValueWritesTheLastOfABurstInTextForm)
{
    // The control is bound in percent form, yet the line expected below goes to the path without
    // the % and carries the plain number.
    auto number = bound<Zq8NumericalSV>("ZoneGains", "Channel_2_Gain", "%");
    paced(*number);
    number->setValueWithoutFeedback(-6);
    clock.advance(40);
    number->setValueWithoutFeedback(-7.25f);
    // 40 ms have already passed, so this stops 1 ms before the period ends. The second value
    // replaces the first but does not start the period anew.
    clock.advance(Zq8NumericalSV::ThrottleMs - 41);
    EXPECT_TRUE(timedLines.empty());
    clock.advance(1);
    ASSERT_EQ(timedLines.size(), 1u);
    EXPECT_EQ(timedLines.front(),
              std::make_pair(long{Zq8NumericalSV::ThrottleMs},
                             QByteArray("set \"\\\\Preset\\ZoneGains\\SV\\Channel_2_Gain\\\" \"-7.25\"\n")));
    // Setting the value directly updates the control and writes nothing, even after a long wait.
    number->setValue(3);
    clock.advance(1000);
    EXPECT_EQ(timedLines.size(), 1u);
}

class SliderHostTest : public KstTest::ControlHostTest
{};

TEST_F(SliderHostTest, ASliderSetTo75IsReadAs75PercentByAnotherConsole)
{
    auto slider = bound<Zq8Slider>("OutputGains", "Channel_2_Gain", "%");
    // Once the subscription is answered, the slider holds the processor's value, which the choice
    // of target depends on.
    ASSERT_TRUE(awaitRecord("subr", "Channel_2_Gain", "%"));
    const float start = slider->stringProperty();
    // The target has to differ from the present value: a slider does not write what the processor
    // already has, and the test would wait in vain. This also lets it run again on a host that
    // still holds 75.
    const float target = start == 75 ? 50 : 75;
    slider->setValueWithoutFeedback(target);
    ASSERT_TRUE(waitUntil([&] { return slider->stringProperty() == target; }));

    auto console = KstTest::SharedModelHost::login();
    // A second login asks the host itself, so the check does not rest on what the slider shows.
    console->send("get \"\\\\Preset\\OutputGains\\SV\\Channel_2_Gain\\%\"\r\n");
    EXPECT_EQ(console->readLine(), "get \"\\\\Preset\\OutputGains\\SV\\Channel_2_Gain\\%\" \"" +
                                       std::to_string(static_cast<int>(target)) + "%\"\n");
}

TEST_F(SliderHostTest, ANumericValueFollowsTheProcessorAndWritesThroughIt)
{
    auto frequency = bound<Zq8NumericalSV>("PEQOut2", "Band_1_Frequency", "");
    // Waits for the first reading, since the target below must differ from the value the processor
    // really holds.
    ASSERT_TRUE(waitUntil([&] { return frequency->value() != Zq8NumericalSV::NoValue; }));
    const float target = frequency->value() == 2500 ? 1250 : 2500;
    frequency->setValueWithoutFeedback(target);
    EXPECT_TRUE(waitUntil([&] { return frequency->value() == target; }));
}

} // namespace
