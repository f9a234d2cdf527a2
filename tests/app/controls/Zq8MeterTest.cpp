// Meters, LEDs and faders: readings through the segment scales, the poll pace
// and its repeats on a clock of the test's own, the fader's writes; then
// against the model host fed with sensor readings.

#include "ControlTestSupport.h"

#include "controls/Fader.h"
#include "controls/SegmentScale.h"
#include "controls/Zq8BinaryLED.h"
#include "controls/Zq8LED.h"
#include "controls/Zq8Meter.h"
#include "support/SensorFeeder.h"

#include <QElapsedTimer>

namespace {

using KstTest::waitUntil;

// Four boundaries in dB enclose three segments, and each segment takes the share of the bar at its
// own index: 5.88 + 5.88 + 88.24 = 100 percent. A further boundary needs a further share.
const QList<double> OutputMeterBoundaries = {-120, -48, -30, 0};
const QList<double> OutputMeterShares = {5.88, 5.88, 88.24};
// The top segment ends at 6 dB here, not at 0. The shares 5 + 5 + 90 put -48 dB at position 5 and
// -30 dB at position 10.
const QList<double> GainFaderBoundaries = {-120, -48, -30, 6};
const QList<double> GainFaderShares = {5, 5, 90};

// An output meter as its screen makes it, or a plain one without a scale.
std::unique_ptr<Zq8Meter> meter(const QString& poName, const QString& svName, bool outputScale = true)
{
    auto made = std::make_unique<Zq8Meter>();
    if (outputScale) {
        made->setRangeBounaryValues(OutputMeterBoundaries);
        made->setRangeLengthsInPercentage(OutputMeterShares);
        // Readings below this threshold show as 0, though the scale alone would put -60 dB at 5.88
        // x 60 / 72 = 4.9. A reading of exactly -48 still shows its 5.88.
        made->setCppSignalThreshold(-48);
    }
    // The names come last because a meter may poll as soon as it has both; scale and threshold are
    // then in place before a reading arrives.
    made->setPoName(poName);
    made->setSvName(svName);
    return made;
}

std::unique_ptr<Fader> gainFader(const QString& poName, const QString& svName)
{
    auto made = std::make_unique<Fader>();
    made->setRangeBounaryValues(GainFaderBoundaries);
    made->setRangeLengthsInPercentage(GainFaderShares);
    made->setPoName(poName);
    made->setSvName(svName);
    return made;
}

// Compares the start of each line, so a poll text given without its closing newline still counts.
int countWith(const std::vector<std::pair<long, QByteArray>>& lines, const QByteArray& start)
{
    int count = 0;
    for (const auto& line : lines)
        count += line.second.startsWith(start) ? 1 : 0;
    return count;
}

TEST(SegmentScaleTest, ListsOfTheWrongSizesOrOrderMakeNoScale)
{
    EXPECT_TRUE(SegmentScale(OutputMeterBoundaries, OutputMeterShares).isValid());
    EXPECT_FALSE(SegmentScale({-120}, {}).isValid());
    // These shares add up to 100, so it is their number that fails: four boundaries need three
    // shares.
    EXPECT_FALSE(SegmentScale({-120, -48, -30, 0}, {5.88, 94.12}).isValid());
    EXPECT_FALSE(SegmentScale({-120, -30, -48, 0}, OutputMeterShares).isValid());
    // Number and sum of the shares are right here; the segment of zero width alone makes the scale
    // invalid.
    EXPECT_FALSE(SegmentScale({-120, -48, -30, 0}, {5.88, 0, 94.12}).isValid());
}

TEST(SegmentScaleTest, TheSubharmonicScaleSharesItsBarEvenly)
{
    const SegmentScale scale({-60, -40, -24, -12, -6, 0}, {20, 20, 20, 20, 20});
    EXPECT_DOUBLE_EQ(scale.toPosition(-60), 0);
    // -32 is halfway through the second segment, -40 to -24: 20 + 0.5 x 20 = 30. In the same way
    // -9 is halfway through -12 to -6: 60 + 10 = 70.
    EXPECT_DOUBLE_EQ(scale.toPosition(-32), 30);
    EXPECT_DOUBLE_EQ(scale.toPosition(-9), 70);
    // The two ends behave differently. Below the first boundary the value comes back unchanged,
    // while above the last one the top segment's slope goes on: 100 + 3 / 6 x 20 = 110.
    EXPECT_DOUBLE_EQ(scale.toPosition(-70), -70);
    EXPECT_DOUBLE_EQ(scale.toPosition(3), 110);
    EXPECT_DOUBLE_EQ(scale.toValue(30), -32);
    // The way back does not go on past the end: a position above 100 gives the last boundary.
    EXPECT_DOUBLE_EQ(scale.toValue(120), 0);
}

class MeterUnitTest : public KstTest::ControlUnitTest
{};

TEST_F(MeterUnitTest, AMeterShowsItsReadingThroughItsScale)
{
    // Both meters are bound to the same state variable, so each delivery below feeds the two and
    // the rows can compare them.
    auto output = meter("OutputMeters", "Channel_1_Level");
    auto plain = meter("OutputMeters", "Channel_1_Level", false);
    EXPECT_TRUE(output->meterValue().isEmpty());
    // For -12 dB the bar stands at 11.76 + 18 / 30 x 88.24 = 64.704, and 3 dB runs past the end to
    // 108.824. The unit may be in either letter case or absent. Text that is no number gives 0 on
    // the scaled meter and is shown as it is on the plain one.
    const struct
    {
        const char* reading;
        const char* position;
        const char* plain;
    } rows[] = {{"-12.0dB", "64.704", "-12.0"}, {"-60dB", "0", "-60"},     {"-48.0dB", "5.88", "-48.0"},
                {"0.0DB", "100", "0.0"},        {"3dB", "108.824", "3"},   {"-30", "11.76", "-30"},
                {"loud", "0", "loud"}};
    for (const auto& row : rows) {
        deliver("OutputMeters", "Channel_1_Level", row.reading);
        EXPECT_EQ(output->meterValue(), QString(row.position)) << row.reading;
        EXPECT_EQ(plain->meterValue(), QString(row.plain)) << row.reading;
    }
    // The text of an unsubr is not a reading. Were it taken, -1 dB would show as about 97.06
    // instead of the 0 left by the last row.
    deliver("OutputMeters", "Channel_1_Level", "-1dB", "unsubr");
    EXPECT_EQ(output->meterValue(), QStringLiteral("0"));
}

TEST_F(MeterUnitTest, APercentMeterShowsItsNumberWithoutAScale)
{
    // This meter does carry the output scale, but the percent type sets it aside: through the
    // scale 42.5 would land far beyond 100.
    auto percent = meter("Meters123", "Channel_1_Level");
    percent->setValueType("%");
    deliver("Meters123", "Channel_1_Level", "42.5%", "asyncget", "%");
    EXPECT_EQ(percent->meterValue(), QStringLiteral("42.5"));
    QSignalSpy shown(percent.get(), &Zq8Meter::meterValueChanged);
    // The same number arriving again must not announce a change.
    deliver("Meters123", "Channel_1_Level", "42.5%", "setr", "%");
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(MeterUnitTest, AnLedShowsItsText)
{
    Zq8LED clip;
    clip.setPoName("Meters123");
    clip.setSvName("Channel_1_Clip");
    deliver("Meters123", "Channel_1_Clip", "1", "asyncget");
    EXPECT_EQ(clip.value(), QStringLiteral("1"));
    // The LED keeps its last text when an unsubr brings another one.
    deliver("Meters123", "Channel_1_Clip", "0", "unsubr");
    EXPECT_EQ(clip.value(), QStringLiteral("1"));
}

TEST_F(MeterUnitTest, AGainFaderWritesThroughTheInverseScale)
{
    auto fader = gainFader("OutputGains", "Channel_1_Gain");
    paced(*fader);
    // Position 55 is 45 of the 90 percent above -30 dB, so -30 + 45 / 90 x 36 = -12. Position 7.5
    // is halfway from -48 to -30, which gives -39. Position 0.0001 works out at -119.99856 and
    // goes out with six significant digits as -119.999.
    const struct
    {
        double position;
        const char* sent;
    } rows[] = {{55, "-12"}, {0.0001, "-119.999"}, {100, "6"}, {7.5, "-39"}, {0, "-120"}};
    // The fader stands at 20 for the whole test. Writing without feedback does not move it, so 20
    // still counts as no change after the five writes below.
    fader->setFaderValue(20);
    for (const auto& row : rows) {
        timedLines.clear();
        fader->setValueWithoutFeedback(row.position);
        // A write is held until the throttle has run out, so nothing could be checked before this
        // step.
        clock.advance(Fader::ThrottleMs);
        ASSERT_EQ(timedLines.size(), 1u) << row.position;
        EXPECT_EQ(timedLines.front().second,
                  "set \"\\\\Preset\\OutputGains\\SV\\Channel_1_Gain\\\" \"" + QByteArray(row.sent) + "\"\n");
    }
    // Outside the travel, or where it stands: nothing.
    timedLines.clear();
    for (double position : {101.0, -1.0, 20.0})
        fader->setValueWithoutFeedback(position);
    // Moves the clock on so that a write merely held back by the throttle would show up too.
    clock.advance(1000);
    EXPECT_TRUE(timedLines.empty());
}

TEST_F(MeterUnitTest, AFaderReadsItsGainThroughTheScaleOrItsRange)
{
    auto fader = gainFader("OutputGains", "Channel_1_Gain");
    deliver("OutputGains", "Channel_1_Gain", "-12dB");
    EXPECT_DOUBLE_EQ(fader->faderValue(), 55);
    // Neither a get nor an unsubr moves the fader; -30 dB would have put it at 10.
    deliver("OutputGains", "Channel_1_Gain", "-30dB", "get");
    deliver("OutputGains", "Channel_1_Gain", "-30dB", "unsubr");
    EXPECT_DOUBLE_EQ(fader->faderValue(), 55);

    Fader ranged;
    ranged.setMinimum(-60);
    ranged.setMaximum(20);
    ranged.setPoName("OutputGains");
    ranged.setSvName("Channel_1_Gain");
    // Without a scale the position is the share of the range: (0 + 60) / (20 + 60) x 100 = 75.
    deliver("OutputGains", "Channel_1_Gain", "0.0dB");
    EXPECT_DOUBLE_EQ(ranged.faderValue(), 75);

    Fader percent;
    percent.setValueType("%");
    percent.setPoName("OutputGains");
    percent.setSvName("Channel_1_Gain");
    // A percent reading is already a position and is taken as it stands.
    deliver("OutputGains", "Channel_1_Gain", "81.25%", "set", "%");
    EXPECT_DOUBLE_EQ(percent.faderValue(), 81.25);

    // No scale and no range: nothing to show.
    Fader bare;
    bare.setPoName("OutputGains");
    bare.setSvName("Channel_1_Gain");
    deliver("OutputGains", "Channel_1_Gain", "-6dB");
    EXPECT_DOUBLE_EQ(bare.faderValue(), 0);
}

TEST_F(MeterUnitTest, AFaderWithoutAScaleWritesThroughItsRangeOrNotAtAll)
{
    Fader ranged;
    ranged.setMinimum(-60);
    ranged.setMaximum(20);
    Fader percent;
    percent.setValueType("%");
    Fader bare;
    // The same position goes to the three faders: the ranged one writes -60 + 0.5 x 80 = -20, the
    // percent one writes 50 to the path ending in %, and the bare one has no way to turn a
    // position into a value and writes nothing. The expected lines follow the order of this loop.
    for (Fader* fader : {&ranged, &percent, &bare}) {
        paced(*fader);
        fader->setPoName("OutputGains");
        fader->setSvName("Channel_3_Gain");
        fader->setValueWithoutFeedback(50);
    }
    clock.advance(Fader::ThrottleMs);
    QByteArrayList sentLines;
    for (const auto& line : timedLines)
        sentLines << line.second;
    EXPECT_EQ(sentLines, QByteArrayList({"set \"\\\\Preset\\OutputGains\\SV\\Channel_3_Gain\\\" \"-20\"\n",
                                         "set \"\\\\Preset\\OutputGains\\SV\\Channel_3_Gain\\%\" \"50\"\n"}));
}

TEST_F(MeterUnitTest, AFaderDragSendsOneSetPerThrottleAndTheLastPositionLast)
{
    auto fader = gainFader("OutputGains", "Channel_2_Gain");
    paced(*fader);
    // The drag makes 51 moves 5 ms apart, the last to position 60.
    for (int position = 10; position <= 60; ++position) {
        fader->setValueWithoutFeedback(position);
        clock.advance(5);
    }
    // One more throttle period lets the last position out, which may still be held when the drag
    // ends.
    clock.advance(Fader::ThrottleMs);
    ASSERT_GE(timedLines.size(), 2u);
    // The first move opens the throttle period at time 0 and the write comes at its end, not at
    // its start.
    EXPECT_EQ(timedLines.front().first, Fader::ThrottleMs);
    for (std::size_t i = 1; i < timedLines.size(); ++i)
        EXPECT_GE(timedLines[i].first - timedLines[i - 1].first, Fader::ThrottleMs);
    // Position 60 of the gain scale: -30 + (50 / 90) x 36 dB.
    EXPECT_EQ(timedLines.back().second, QByteArray("set \"\\\\Preset\\OutputGains\\SV\\Channel_2_Gain\\\" \"-10\"\n"));
}

TEST_F(MeterUnitTest, ABinaryLedFollowsOnAndOff)
{
    Zq8BinaryLED led;
    led.setPoName("Limiter1");
    led.setSvName("Limiter");
    QSignalSpy changed(&led, &Zq8BinaryLED::activeStateChanged);
    // Five texts make two changes: the first On lights the LED and Off darkens it. The 1 and the 0
    // find it already in the state they leave it in.
    for (const char* text : {"On", "1", "On", "Off", "0"})
        deliver("Limiter1", "Limiter", text);
    // An On that comes with an unsubr must not light the LED again.
    deliver("Limiter1", "Limiter", "On", "unsubr");
    EXPECT_FALSE(led.activeState());
    EXPECT_EQ(changed.size(), 2);
}

// Polls on the test's clock, the link logged in; the readings come from the test.
class MeterPaceTest : public KstTest::ControlHostTest
{
protected:
    // Asks no host: nothing feeds this state variable.
    const QString po = QStringLiteral("MidMeters");
    const QString sv = QStringLiteral("Channel_6_Level");
    // Has to name the same object and state variable as the two fields above. The closing newline
    // is left out because countWith compares only the start of a line.
    const QByteArray poll = "asyncget \"\\\\Preset\\MidMeters\\SV\\Channel_6_Level\\\"";
};

TEST_F(MeterPaceTest, AMeterPollsAPeriodAfterEachAnswerAndRepeatsAnUnansweredPollEveryTenth)
{
    Zq8Meter level;
    paced(level);
    level.setPoName(po);
    // The second name completes the binding, and the first poll goes out at once without the clock
    // moving.
    level.setSvName(sv);
    EXPECT_EQ(countWith(timedLines, poll), 1);

    for (int answer = 0; answer < 3; ++answer) {
        // The answer comes 7 ms after the poll, which tells the two ways of counting apart: a
        // period measured from the poll would end 7 ms before the one checked here.
        clock.advance(7);
        deliver(po, sv, "-20.0dB", "asyncget");
        clock.advance(Zq8Meter::PollMs - 1);
        EXPECT_EQ(countWith(timedLines, poll), answer + 1);
        clock.advance(1);
        EXPECT_EQ(countWith(timedLines, poll), answer + 2);
    }
    // Unanswered: nine quiet periods, the tenth asks again.
    const long asked = clock.now();
    // Four polls have gone out by now, the first one and one after each of the three answers.
    // Stopping 1 ms short of the limit pins the repeat to the exact millisecond.
    clock.advance(Zq8Meter::RepeatAfterPeriods * Zq8Meter::PollMs - 1);
    EXPECT_EQ(countWith(timedLines, poll), 4);
    clock.advance(1);
    EXPECT_EQ(countWith(timedLines, poll), 5);
    EXPECT_EQ(timedLines.back().first - asked, Zq8Meter::RepeatAfterPeriods * Zq8Meter::PollMs);
}

TEST_F(MeterPaceTest, AnLedWhoseAnswerIsLostPollsAgainOnlyAfterABusySpell)
{
    Zq8LED clip;
    paced(clip);
    clip.setPoName("MidMeters");
    clip.setSvName("Channel_6_Clip");
    const QByteArray clipPoll = "asyncget \"\\\\Preset\\MidMeters\\SV\\Channel_6_Clip\\\"";
    deliver("MidMeters", "Channel_6_Clip", "0", "asyncget");
    // The second poll follows the first answer after one period, and the test leaves that poll
    // unanswered.
    clock.advance(Zq8LED::PollMs);
    EXPECT_EQ(countWith(timedLines, clipPoll), 2);
    // Unlike a meter, an LED does not repeat an unanswered poll by itself, however long the clock
    // runs.
    clock.advance(5000);
    EXPECT_EQ(countWith(timedLines, clipPoll), 2);
    view->setAppBusyPreventClose(true);
    // The end of the busy spell sends the new poll at once; the clock does not move here.
    view->setAppBusyPreventClose(false);
    EXPECT_EQ(countWith(timedLines, clipPoll), 3);
}

TEST_F(MeterPaceTest, WhatIsNotLoggedInOrNamedPollsNothingAndADestroyedMeterStops)
{
    auto unnamed = std::make_unique<Zq8Meter>();
    paced(*unnamed);
    // With the state variable's name still unset the binding is incomplete, so completing the
    // component starts no polling.
    unnamed->setPoName(po);
    unnamed->componentCompleted();
    clock.advance(5000);
    EXPECT_TRUE(timedLines.empty());

    auto level = meter(po, sv);
    paced(*level);
    level->componentCompleted();
    // The count is taken rather than assumed, because this meter was named before it was put on
    // the test's clock. What matters is that the number no longer grows.
    const int polls = countWith(timedLines, poll);
    level.reset();
    unnamed.reset();
    clock.advance(5000);
    EXPECT_EQ(countWith(timedLines, poll), polls);
    // A meter polls and holds no subscription, so it has none to end when it is destroyed.
    EXPECT_EQ(countWith(timedLines, "unsub"), 0);
}

// Meters against the host, its sensors fed every 10 ms.
class MeterHostTest : public KstTest::ControlHostTest
{
protected:
    static constexpr int FeedPeriodMs = 10;

    // Feeds one sensor of the model host with the given values. The caller has to keep the result
    // as long as readings are wanted, for destroying it stops the feeding.
    static std::unique_ptr<KstTest::SensorFeeder> feed(const std::string& reading,
                                                       std::vector<double> values = {-12.5, -20, -6, -30.5})
    {
        return std::make_unique<KstTest::SensorFeeder>(KstTest::SharedModelHost::get(),
                                                       std::vector<std::string>{reading}, std::move(values),
                                                       FeedPeriodMs);
    }
    // The meter's answers so far.
    int answers(const QString& poName, const QString& svName) const
    {
        // Counts the records for this state variable whatever command brought them.
        int count = 0;
        for (const QList<QVariant>& arguments : records) {
            const DataFromDevice record = arguments.at(0).value<DataFromDevice>();
            count += record.poName == poName && record.svName == svName ? 1 : 0;
        }
        return count;
    }
};

TEST_F(MeterHostTest, AFedMeterIsAnsweredAtThePollPace)
{
    auto feeder = feed("Meters123 Channel_1_da_Level p_Level");
    auto level = meter("Meters123", "Channel_1_Level", false);
    ASSERT_TRUE(waitUntil([&] { return !level->meterValue().isEmpty(); }));
    // The host's texts have one decimal, so the fed -20 arrives as -20.0, and the meter has
    // dropped the unit.
    const QStringList fed = {"-12.5", "-20.0", "-6.0", "-30.5"};
    EXPECT_TRUE(fed.contains(level->meterValue())) << level->meterValue().toStdString();

    // Both logs are emptied just before the timer starts, so answers, polls and elapsed time cover
    // the same stretch.
    records.clear();
    sent.clear();
    QElapsedTimer window;
    window.start();
    // Five answers make the pace measurable. The bound below allows timers that run a tenth short,
    // and one answer more for a poll already under way when the window opened.
    ASSERT_TRUE(waitUntil([&] { return answers("Meters123", "Channel_1_Level") >= 5; }));
    const qint64 elapsed = window.elapsed();
    // One poll at a time, the next a period after each answer: never faster.
    EXPECT_LE(answers("Meters123", "Channel_1_Level"), elapsed / (Zq8Meter::PollMs * 9 / 10) + 1);
    // A poll waits for the answer to the one before it, so the polls sent can exceed the answers
    // by one at the most.
    EXPECT_LE(lines().count("asyncget \"\\\\Preset\\Meters123\\SV\\Channel_1_Level\\\"\n"),
              answers("Meters123", "Channel_1_Level") + 1);
}

TEST_F(MeterHostTest, NoPollGoesOutWhileTheViewIsBusyAndPollingResumesAfterIt)
{
    auto feeder = feed("Meters123 Channel_2_da_Level p_Level");
    auto level = meter("Meters123", "Channel_2_Level", false);
    // Two answers show that the meter polls repeatedly before the view goes busy.
    ASSERT_TRUE(waitUntil([&] { return answers("Meters123", "Channel_2_Level") >= 2; }));

    view->setAppBusyPreventClose(true);
    // An answer already on its way may still come; after it, silence.
    KstTest::runEvents(3 * Zq8Meter::PollMs);
    const int before = answers("Meters123", "Channel_2_Level");
    // Fifteen periods are more than the ten after which an unanswered poll is repeated, so the
    // silence covers that repeat as well.
    KstTest::runEvents(15 * Zq8Meter::PollMs);
    EXPECT_EQ(answers("Meters123", "Channel_2_Level"), before);

    view->setAppBusyPreventClose(false);
    // Asking for two further answers proves that the cycle runs again, not just that one poll went
    // out.
    EXPECT_TRUE(waitUntil([&] { return answers("Meters123", "Channel_2_Level") > before + 1; }));
}

TEST_F(MeterHostTest, WithTheFeederStoppedAMeterPollsAgainAfterTenMissedPeriods)
{
    const QByteArray poll = "asyncget \"\\\\Preset\\Meters123\\SV\\Channel_3_Level\\\"\n";
    auto feeder = feed("Meters123 Channel_3_da_Level p_Level");
    auto level = meter("Meters123", "Channel_3_Level", false);
    ASSERT_TRUE(waitUntil([&] { return answers("Meters123", "Channel_3_Level") >= 2; }));
    // Destroying the feeder ends the supply of new readings, and without one the host leaves a
    // poll unanswered.
    feeder.reset();
    // The last reading lands; the poll after it stays unanswered.
    KstTest::runEvents(3 * Zq8Meter::PollMs);
    sent.clear();
    // Waits for a poll to go out, so that the timer below starts at a poll and not somewhere
    // within a quiet spell.
    ASSERT_TRUE(waitUntil([&] { return countLines(poll) >= 1; }));
    records.clear();
    sent.clear();
    QElapsedTimer quiet;
    quiet.start();
    ASSERT_TRUE(waitUntil([&] { return countLines(poll) >= 1; }));
    // Timers may run out a little early, never a whole period.
    EXPECT_GE(quiet.elapsed(), (Zq8Meter::RepeatAfterPeriods - 1) * Zq8Meter::PollMs);
    // An answer in this spell would have restarted the cycle early and made the measured time
    // meaningless.
    EXPECT_EQ(answers("Meters123", "Channel_3_Level"), 0);
}

TEST_F(MeterHostTest, AMeterShowsALimitersGainReductionFromASensorReport)
{
    // The sensor reports the reduction as a positive number and the meter shows it negative, so
    // 6.5 has to come out as -6.5.
    auto feeder = feed("Limiter3 da_Limiter p_GainReduction", {6.5});
    auto reduction = meter("Limiter3", "GainReductionMeter", false);
    EXPECT_TRUE(waitUntil([&] { return reduction->meterValue() == "-6.5"; }));
}

} // namespace
