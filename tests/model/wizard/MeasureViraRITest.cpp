// The room measurement against the DSP stand-in: its set-up, the microphone
// positions, the retry screens, the calculated results and their way into
// the user's configuration once it is back.

#include "MeasureTest.h"

#include "common/SQLiteKeyedTable.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace WizardTest {
namespace {

using Position = CMoravexWizardState::eCurrentMicPosition;
using Result = CMoravexWizardState::eAutoEqResult;

class MeasureViraRI : public MeasureTest
{
protected:
    void SetUp() override
    {
        MeasureTest::SetUp();
        measureStereoTwoWay();
        Kst::DeviceAbstraction& search = da("FindChirpGain", "da_FindChirpGain");
        // Finishes the level search's meter read at -30, the value the prompt test later expects
        // as p_ChirpGain.
        search.completeSensorRead(search.getParameterId("p_GainMeter"), -30, {0, 0});
        // The measurement writes lines into this file and the tests compare its whole text, so
        // lines left from an earlier run would fail them.
        std::filesystem::remove(debugFile());
    }
    void TearDown() override
    {
        // The registry is a singleton that outlives the test. Methods registered with this fixture
        // as owner, such as the failing Load further down, have to go before the next test uses
        // it.
        MoravexCommand::instance().unregisterMethods(this);
        MeasureTest::TearDown();
    }

    double autoEq(const std::string& name, int x = 0) { return parameter("ViraRI", "da_AutoEq", name, x); }
    void setAutoEq(const std::string& name, double value, int x = 0)
    {
        da("ViraRI", "da_AutoEq").setParameterDoubleByName(name, value, Kst::DAParameterIndex(x, 0));
    }
    MeasurementState& measurement() { return wizard().measurement(); }
    Position position() { return wizard().GetCurrentMicPositionValue(); }
    std::string debugFile() { return measurement().debugFilePath; }
    // Returns the whole file as one string. A file that does not exist gives an empty string, not
    // an error.
    std::string debugLines()
    {
        std::ifstream file(debugFile());
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::vector<Kst::OxaString> retryList() { return sv(wizard(), "WizardGenericEnumChoice").getEnumList(); }
    // The cast is to a reference, so a choice variable of another type throws std::bad_cast here
    // instead of giving a wrong maximum.
    Kst::ULong retryMax()
    {
        return dynamic_cast<Kst::SV<Kst::ULong>&>(sv(wizard(), "WizardGenericEnumChoice")).getMax();
    }
    // The measurement of one position that the DSP finishes with this code.
    void scriptPosition(double code)
    {
        // Two answers are needed because the wizard asks twice: 7 ends the measuring command and
        // makes it send the command that fetches the result, and only that one is answered with
        // the code under test.
        dsp->addAnswer("ViraRI", reply(7));
        dsp->addAnswer("ViraRI", reply(code));
    }
    // Band 1 is the high band and band 2 the low one. The equaliser limits are taken from the
    // outer edges, the low band's high-pass and the high band's low-pass; the two inner
    // frequencies only complete the crossover.
    void setCrossoverBands(double highHp, double highLp, double lowHp, double lowLp)
    {
        setUnits("CrossoverIIR1", "Band_1_HPFrequency", highHp);
        setUnits("CrossoverIIR1", "Band_1_LPFrequency", highLp);
        setUnits("CrossoverIIR1", "Band_2_HPFrequency", lowHp);
        setUnits("CrossoverIIR1", "Band_2_LPFrequency", lowLp);
    }
    // Entered afresh even when the machine is in that state already.
    void reenter(const std::string& stateName)
    {
        enter("AutoEQPlaceMic");
        enter(stateName);
    }
    // The measuring chain's device tick: the registry too.
    void tickAll(unsigned ms = 50)
    {
        // The registry goes first, so a command that ends in this step is already finished when
        // the wizard looks at it in the same step.
        MoravexCommand::instance().tick(ms);
        tick(ms);
    }
};

TEST_F(MeasureViraRI, PromptSetsUpTheMeasurement)
{
    // Both outer edges lie beyond the widest limits: 25 is raised to 40 and 20100 lowered to 12000
    // in the expectations below.
    setCrossoverBands(80, 20100, 25, 1500);
    // All five start muted, so the zeros expected afterwards can only come from entering the
    // prompt, and the fifth shows that unmuting stops at the crossover's outputs.
    for (int channel = 1; channel <= 5; ++channel)
        setUnits("ZoneGains", "Channel_" + std::to_string(channel) + "_Mute", 1);
    enter("PromptAutoEQMeasurements");
    EXPECT_EQ(title(), "Select number of RTA mic measurements:");
    // The crossover's four outputs sound together; the fifth is not its own.
    for (int channel = 1; channel <= 5; ++channel)
        EXPECT_EQ(units("ZoneGains", "Channel_" + std::to_string(channel) + "_Mute"), channel <= 4 ? 0 : 1) << channel;
    EXPECT_EQ(units("AutoEQMixer", "Output_1_Input_3_Mute"), 0);
    EXPECT_EQ(autoEq("p_ChirpGain"), -30);
    EXPECT_EQ(autoEq("p_PeqLowFreqLimit"), 40);
    EXPECT_EQ(autoEq("p_PeqHighFreqLimit"), 12000);
    EXPECT_EQ(autoEq("p_TargetSnr"), 6);
    EXPECT_EQ(autoEq("p_SignalDetectSnr"), 3);
    EXPECT_EQ(autoEq("p_MicDetectThreshold"), -80);
    EXPECT_EQ(autoEq("p_MaxNoiseFloor"), -25);
    EXPECT_EQ(autoEq("p_NumMicPositions"), 2);
    EXPECT_EQ(autoEq("p_NumAutoEqChannels"), 2);
    EXPECT_EQ(autoEq("p_AcceptableNoiseFloorIncreaseDb"), 6);
    // Opening the prompt sends command 4 and nothing else; measuring starts only from the later
    // screen.
    EXPECT_EQ(dsp->commands(), std::vector<std::string>{"ViraRI 4"});
    EXPECT_EQ(position(), Position::One);
    EXPECT_EQ(measurement().measurementElapsedMs, 0u);
}

TEST_F(MeasureViraRI, EqualiserLimitsComeFromTheListedBands)
{
    // The first row is cut to the widest limits. In the other two the upper limit is the high
    // band's low-pass, 9000, and the lower one is the low band's high-pass with its fraction
    // dropped: 95.7 gives 95, and 63.5 gives 63, not 64.
    const struct
    {
        double highHp, highLp, lowHp, lowLp;
        double low, high;
    } cases[] = {
        {80, 20100, 25, 1500, 40, 12000},
        {2000, 9000, 95.7, 1500, 95, 9000},
        {1200, 9000, 63.5, 1500, 63, 9000},
    };
    for (const auto& c : cases) {
        setCrossoverBands(c.highHp, c.highLp, c.lowHp, c.lowLp);
        // The limits are worked out on entering the prompt, so it has to be entered again after
        // the crossover is changed.
        reenter("PromptAutoEQMeasurements");
        EXPECT_EQ(autoEq("p_PeqLowFreqLimit"), c.low) << c.lowHp;
        EXPECT_EQ(autoEq("p_PeqHighFreqLimit"), c.high) << c.highLp;
    }
}

TEST_F(MeasureViraRI, WithoutCrossoverOrLevelSearchTheWidestLimitsAndQuietestSignal)
{
    Kst::VD& vd = measuredVD();
    // Without the level search there is no meter value to take over, and the chirp gain falls to
    // -120. Without the crossover the limits stay at 40 and 12000 and the channel count drops from
    // 2 to 1.
    vd.removeChild(measured("FindChirpGain").getId());
    vd.removeChild(measured("CrossoverIIR1").getId());
    // Only the mixer routing needs the crossover: it reports that and routes nothing.
    testing::internal::CaptureStdout();
    enter("PromptAutoEQMeasurements");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(autoEq("p_ChirpGain"), -120);
    EXPECT_EQ(autoEq("p_PeqLowFreqLimit"), 40);
    EXPECT_EQ(autoEq("p_PeqHighFreqLimit"), 12000);
    EXPECT_EQ(autoEq("p_NumAutoEqChannels"), 1);
    EXPECT_EQ(dsp->commands(), std::vector<std::string>{"ViraRI 4"});
}

TEST_F(MeasureViraRI, MicrophonePositionsOneByOne)
{
    const struct
    {
        const char* choice;
        int positions;
    } cases[] = {{"3 (Better)", 3}, {"4 (Best)", 4}, {"2 (Good)", 2}};
    for (const auto& c : cases) {
        // The file is compared as a whole for one choice, so the lines of the choice before must
        // not remain in it.
        std::filesystem::remove(debugFile());
        // A reply that begins with "setr" means the choice was accepted. Without this check a
        // refused text would leave the previous count in force and the failure would show up much
        // later.
        ASSERT_EQ(setWizardSv("AutoEQMeasurements", c.choice).compare(0, 4, "setr"), 0);
        enter("PromptAutoEQMeasurements");
        EXPECT_EQ(autoEq("p_NumMicPositions"), c.positions) << c.choice;
        event("Next");
        ASSERT_EQ(state(), "AutoEQPlaceMic");
        std::string lines;
        for (int p = 1; p <= c.positions; ++p) {
            const std::string what = std::string(c.choice) + " position " + std::to_string(p);
            EXPECT_EQ(static_cast<int>(position()), p) << what;
            // Code 9 asks for another position and 10 says that the measuring is complete. With
            // three positions the final codes are therefore 9, 9, 10.
            scriptPosition(p < c.positions ? 9 : 10);
            // Overwritten on purpose: the check after Next then shows that entering the measuring
            // screen writes the count again. It proves this for three and four positions, since 2
            // is also the right value for the last case.
            setAutoEq("p_NumMicPositions", 2);
            event("Next");
            ASSERT_EQ(state(), "AutoEQMeasuring") << what;
            EXPECT_EQ(title(), "Measuring...");
            EXPECT_EQ(wizardSv("WizardChoice"), "No");
            EXPECT_EQ(autoEq("p_NumMicPositions"), c.positions) << what;
            tickWhile("AutoEQMeasuring");
            EXPECT_EQ(state(), p < c.positions ? "AutoEQPlaceMic" : "AutoEQCalculation") << what;
            lines += "-- ViraRI Mic Position " + std::to_string(p) + " --\n";
        }
        EXPECT_EQ(position(), Position::Done) << c.choice;
        EXPECT_EQ(wizard().GetAutoEqResultValue(), Result::ReadyToCalculateAutoEq);
        EXPECT_EQ(debugLines(), lines) << c.choice;
        // Nothing left in the queue means that the wizard asked exactly twice per position, once
        // to measure and once for the result.
        EXPECT_EQ(dsp->pendingAnswers(), 0u);
    }
    // Each answer was acted on after the processor's second.
    EXPECT_EQ(sleeps, std::vector<unsigned>(sleeps.size(), 1000));
    // Two answers for each of the nine positions measured in the three cases, 18 waits in all.
    EXPECT_EQ(sleeps.size(), 2u * (3 + 4 + 2));
}

TEST_F(MeasureViraRI, AdvancingTheMicrophonePosition)
{
    using Count = CMoravexWizardState::eAutoEQMeasurements;
    // The chosen count decides where the sequence ends: from Two the next is Done with two
    // positions but Three with three. None and Done stay as they are, so a further call neither
    // starts the sequence nor runs past its end.
    const struct
    {
        Count count;
        Position from, to;
    } cases[] = {
        {Count::TwoPositions, Position::One, Position::Two},
        {Count::TwoPositions, Position::Two, Position::Done},
        {Count::ThreePositions, Position::Two, Position::Three},
        {Count::ThreePositions, Position::Three, Position::Done},
        {Count::FourPositions, Position::Three, Position::Four},
        {Count::FourPositions, Position::Four, Position::Done},
        {Count::FourPositions, Position::None, Position::None},
        {Count::TwoPositions, Position::Done, Position::Done},
    };
    for (const auto& c : cases) {
        wizard().SetAutoEQMeasurementsValue(c.count);
        wizard().SetCurrentMicPositionValue(c.from);
        wizard().roomMeasurement().advanceMicPosition();
        EXPECT_EQ(position(), c.to) << static_cast<int>(c.count) << " from " << static_cast<int>(c.from);
    }
}

TEST_F(MeasureViraRI, ABadPositionIsLoggedAsSuch)
{
    // Done is not a position that can be measured. Entering the screen with it writes the error
    // line in place of the usual position heading, and the whole file is compared, so no heading
    // may appear beside it.
    wizard().SetCurrentMicPositionValue(Position::Done);
    enter("AutoEQMeasuring");
    EXPECT_EQ(debugLines(), "ERROR: BAD NUM MIC POSITIONS\n");
}

TEST_F(MeasureViraRI, PollingAfterCommands)
{
    // Get Result: the next poll only once more than 200 ms have passed.
    dsp->addAnswer("ViraRI", reply(7, {}, 50));
    dsp->addAnswer("ViraRI", reply(9, {}, 0));
    wizard().SetCurrentMicPositionValue(Position::One);
    enter("AutoEQMeasuring");
    tick();
    // The first poll finds code 7, and the wizard sends command 2 in the same tick. The 9 is ready
    // without delay but is not seen until the next poll.
    EXPECT_EQ(wizard().GetAutoEqResultValue(), Result::DoneWithMeasurement);
    EXPECT_EQ(dsp->commands(), (std::vector<std::string>{"ViraRI 0", "ViraRI 1", "ViraRI 2"}));
    // Exactly 200 ms is not enough; the extra millisecond in the next tick crosses the limit and
    // the 9 is read.
    tick(200);
    EXPECT_EQ(state(), "AutoEQMeasuring");
    tick(1);
    EXPECT_EQ(state(), "AutoEQPlaceMic");
    EXPECT_EQ(position(), Position::Two);

    // Measure again after a measurement longer than 200 ms: the counter ran
    // on, so the next tick polls at once.
    dsp->addAnswer("ViraRI", reply(8, {}, 300));
    dsp->addAnswer("ViraRI", reply(9, {}, 0));
    event("Next");
    ASSERT_EQ(state(), "AutoEQMeasuring");
    for (int i = 0; i < 6; ++i)
        tick();
    // Code 8 starts the measurement over: the result is back at None and command 1 has been sent a
    // second time, which is why it is the last command.
    EXPECT_EQ(wizard().GetAutoEqResultValue(), Result::None);
    EXPECT_EQ(dsp->commands().back(), "ViraRI 1");
    EXPECT_EQ(state(), "AutoEQMeasuring");
    tick(1);
    EXPECT_EQ(state(), "AutoEQPlaceMic");
    // The position was Two of two, so it moves to Done, yet the screen is still the placing one.
    // The code picks the screen, 9 here, and the position count does not override it.
    EXPECT_EQ(position(), Position::Done);
}

TEST_F(MeasureViraRI, ResultsSeenWhileMeasuringOnlyMoveOn)
{
    enter("AutoEQMeasuring");
    dsp->addAnswer("ViraRI", reply(11, {}, 0));
    setAutoEq("p_AutoEqCommandInfo", 1);
    tick();
    EXPECT_EQ(state(), "AutoEQPlaceMic");
    // Code 11 carries results only for the calculation screen. Seen here it leads back to placing
    // the microphone and is not stored as the measurement's result.
    EXPECT_EQ(wizard().GetAutoEqResultValue(), Result::None);
    EXPECT_EQ(position(), Position::None);
}

TEST_F(MeasureViraRI, NoAnswerMovesOnAfterMoreThan25Seconds)
{
    enter("AutoEQMeasuring");
    // The limit is exclusive: at 25000 ms the wizard still waits, at 25001 it moves on. The
    // elapsed time is then cleared, so the next measurement has its full time again.
    tick(25000);
    EXPECT_EQ(state(), "AutoEQMeasuring");
    tick(1);
    EXPECT_EQ(state(), "AutoEQPlaceMic");
    EXPECT_EQ(measurement().measurementElapsedMs, 0u);
}

TEST_F(MeasureViraRI, ProblemCodesLeadToTheirScreens)
{
    // The last column tells whether the screen fills the list of retry choices. Codes 4 to 6 do,
    // while 1 to 3 leave the list alone.
    const struct
    {
        int code;
        const char* screen;
        const char* title;
        bool retryList;
    } cases[] = {
        {1, "AutoEQMeasuringNoMic", "No RTA mic detected.\\nCheck connection.", false},
        {2, "AutoEQMeasuringClip", "RTA Mic Input clip detected.", false},
        {3, "AutoEQMeasuringHighNoise", "Environment too noisy.", false},
        {4, "AutoEQMeasuringTooMuchNoise", "Background noise level has increased too much.", true},
        {5, "AutoEQMeasuringSignalNotHeard", "Test signal not detected.", true},
        {6, "AutoEQMeasuringSignalNotEnough", "Test signal level too low.", true},
    };
    for (const auto& c : cases) {
        // One marker entry stands in the list beforehand. A size of 1 afterwards means the screen
        // did not touch it, and 3 means the retry choices replaced it.
        wizard().context().fillChoiceList(zelMoravexWizard::WizardGenericEnumChoiceId, {"untouched"}, "");
        dsp->addAnswer("ViraRI", reply(c.code));
        reenter("AutoEQMeasuring");
        tickWhile("AutoEQMeasuring");
        EXPECT_EQ(state(), c.screen) << c.code;
        EXPECT_EQ(title(), c.title) << c.code;
        // The result's numeric values are the DSP's codes for 1 to 6, so renumbering the
        // enumeration would break this mapping.
        EXPECT_EQ(static_cast<int>(wizard().GetAutoEqResultValue()), c.code);
        EXPECT_EQ(retryList().size(), c.retryList ? 3u : 1u) << c.code;
        // Opens with try again selected; No measures the same position again.
        EXPECT_EQ(wizardSv("WizardChoice"), "No");
        event("Next");
        EXPECT_EQ(state(), "AutoEQMeasuring") << c.code;
    }
}

TEST_F(MeasureViraRI, RetryChoices)
{
    // The two rows sit on either side of the limit for a louder signal. With the step of 3 dB, -19
    // would become -16 and the louder retry is offered; -18 would become -15 and it is left out.
    const struct
    {
        double chirpGain;
        std::vector<Kst::OxaString> list;
    } cases[] = {
        {-19, {"Try again", "Try again with increased test signal level", "Cancel"}},
        {-18, {"Try again", "Cancel"}},
    };
    for (const auto& c : cases) {
        setAutoEq("p_ChirpGain", c.chirpGain);
        reenter("AutoEQMeasuringSignalNotEnough");
        EXPECT_EQ(retryList(), c.list) << c.chirpGain;
        // The choice is a zero-based index, so the maximum must follow the list's length: 2 for
        // three entries, 1 for two. A maximum left over from the longer list would admit an index
        // without a text.
        EXPECT_EQ(retryMax(), c.list.size() - 1) << c.chirpGain;
        EXPECT_EQ(wizardSv("WizardGenericEnumChoice"), "Try again");
    }

    // The louder retry raises the test signal by 3 dB each time and measures again.
    setAutoEq("p_ChirpGain", -25);
    // Starting at -25, the first louder retry gives -22 and the second -19, so the gain builds on
    // the last value and not on the one the level search found.
    for (double expected : {-22, -19}) {
        enter("AutoEQMeasuringSignalNotHeard");
        answer("Yes");
        ASSERT_EQ(
            setWizardSv("WizardGenericEnumChoice", "Try again with increased test signal level").compare(0, 4, "setr"),
            0);
        event("Next");
        EXPECT_EQ(state(), "AutoEQMeasuring");
        EXPECT_EQ(autoEq("p_ChirpGain"), expected);
    }

    // Cancel chooses another row when the column has more than one.
    enter("AutoEQMeasuringTooMuchNoise");
    // No answer is given before Next, and the chosen entry is still followed: on these screens the
    // list decides where Next leads.
    setWizardSv("WizardGenericEnumChoice", "Cancel");
    event("Next");
    EXPECT_EQ(state(), "SelectAutoEqObject");

    // Cancel with one crossover in the column after the last position goes on to the calculation.
    wizard().SetCurrentMicPositionValue(Position::Done);
    enter("AutoEQMeasuringSignalNotEnough");
    setWizardSv("WizardGenericEnumChoice", "Cancel");
    // Set once the screen is open, because the flag matters only when Next is handled. Together
    // with the position Done it turns Cancel into the way to the calculation instead of back to
    // the selection.
    wizard().UpdateColumnContainsOnlyOneObject(CMoravexWizardState::eColumnContainsOnlyOneObject::Yes);
    event("Next");
    EXPECT_EQ(state(), "AutoEQCalculation");
}

TEST_F(MeasureViraRI, AnUnknownRetryTextIsAnError)
{
    enter("AutoEQMeasuringSignalNotHeard");
    // Replaced after entering, since the screen fills the list itself. The new text sits in the
    // same row as "Try again", so the error shows that the choice is matched by its text and not
    // by its row number.
    wizard().context().fillChoiceList(zelMoravexWizard::WizardGenericEnumChoiceId, {"Try later"}, "");
    event("Next");
    EXPECT_EQ(status(), "Error: AutoEq option not found.");
    EXPECT_EQ(state(), "DisplayError");
}

TEST_F(MeasureViraRI, LeavingTheMeasurementCancelsIt)
{
    const struct
    {
        const char* input;
        const char* next;
    } cases[] = {{"Previous", "AutoEQPlaceMic"}, {"Cancel", "AutoEQPlaceMic"}, {"Exit", "ExitAutoEQ"}};
    for (const auto& c : cases) {
        reenter("AutoEQMeasuring");
        // Drops the commands sent on entering, so the list checked below holds only what leaving
        // sends. All three ways out send command 3, and only Exit leaves the measurement flow.
        dsp->clearCommands();
        event(c.input);
        EXPECT_EQ(state(), c.next) << c.input;
        EXPECT_EQ(dsp->commands(), std::vector<std::string>{"ViraRI 3"}) << c.input;
    }
}

// A curve of 672 points: the first few chosen, the rest a ramp.
std::vector<double> curve(std::vector<double> first, double step)
{
    std::vector<double> points = std::move(first);
    while (points.size() < 672)
        points.push_back(-10 + step * static_cast<double>(points.size()));
    return points;
}

// Splits at any run of white space, so doubled or trailing blanks do not show in the word count.
// The test that uses it checks the blanks separately.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

// Adds a complete calculation answer to the fixture: ten bands and two curves of 672 points. The
// bands and the room response arrive with code 11, while the target curve is read from the DSP
// parameter that is filled in SetUp.
class MeasureViraRIResults : public MeasureViraRI
{
protected:
    void SetUp() override
    {
        MeasureViraRI::SetUp();
        // The values differ from band to band, so swapped bands or fields would show: frequency
        // runs from 100 to 2350, gain from -3 to 1.5 and Q from 0.7 to 1.6.
        for (int b = 0; b < 10; ++b) {
            frequencies.push_back(100 + 250 * b);
            gains.push_back(-3 + 0.5 * b);
            qs.push_back(0.7 + 0.1 * b);
        }
        // Chosen for the rounding to one decimal: -0.04 becomes "-0", 0.06 becomes "0.1" and 12.26
        // becomes "12.3", while the whole number 2 is written without a decimal.
        response = curve({2.0, -0.5, -0.04, 0.06, 12.26}, 0.01);
        target = curve({3.0, 1.5}, -0.005);
        for (int j = 0; j < 672; ++j)
            setAutoEq("p_TargetCurveShape", target[j], j);
    }
    // Ready to calculate, and the calculation's answer.
    void scriptCalculation()
    {
        dsp->addAnswer("ViraRI", reply(10, {}, 0));
        dsp->addAnswer(
            "ViraRI",
            reply(11, {{"p_Frequency", frequencies}, {"p_Gain", gains}, {"p_Q", qs}, {"p_RoomResponse", response}}));
        setAutoEq("p_AutoEqCommandInfo", 1);
        // Delivers the 10 that the write above asked for, so the processor counts as ready before
        // the screen is entered. The 11 stays queued for the calculate command, and the list is
        // cleared because the write itself was recorded as a command.
        dsp->advance(0);
        dsp->clearCommands();
    }

    std::vector<double> frequencies, gains, qs, response, target;
};

TEST_F(MeasureViraRIResults, CalculationReadsBandsAndCurves)
{
    scriptCalculation();
    // Opened first, so that the mute found after entering must come from the calculation screen.
    setUnits("ZoneGains", "Channel_2_Mute", 0);
    enter("AutoEQCalculation");
    EXPECT_EQ(title(), "Calculating\\nAutoEQ...");
    EXPECT_EQ(units("ZoneGains", "Channel_2_Mute"), 1);
    tick();
    // Asked to calculate while the processor is ready to.
    EXPECT_EQ(dsp->commands(), std::vector<std::string>{"ViraRI 5"});
    tickWhile("AutoEQCalculation");
    EXPECT_EQ(state(), "ShowAutoEQResults");
    EXPECT_EQ(title(), "ViraRI Results");
    EXPECT_EQ(sleeps, std::vector<unsigned>{1000});

    const MeasurementState& m = measurement();
    EXPECT_TRUE(m.autoEqResultReady[0]);
    for (int b = 0; b < 10; ++b) {
        EXPECT_FLOAT_EQ(m.autoEqBandFrequency[0][b], frequencies[b]) << b;
        EXPECT_FLOAT_EQ(m.autoEqBandGain[0][b], gains[b]) << b;
        EXPECT_FLOAT_EQ(m.autoEqBandQ[0][b], qs[b]) << b;
    }
    for (const std::string* curveText : {&m.autoEqResponseText[0], &m.autoEqTargetText[0]}) {
        EXPECT_EQ(words(*curveText).size(), 672u);
        // 671 blanks between 672 values means one separator between neighbours and none at the
        // end.
        EXPECT_EQ(std::count(curveText->begin(), curveText->end(), ' '), 671);
        EXPECT_EQ(curveText->find("  "), std::string::npos);
        EXPECT_NE(curveText->back(), ' ');
    }
    EXPECT_EQ(m.autoEqResponseText[0].compare(0, 21, "2 -0.5 -0 0.1 12.3 -9"), 0)
        << m.autoEqResponseText[0].substr(0, 40);
    EXPECT_EQ(m.autoEqTargetText[0].compare(0, 7, "3 1.5 -"), 0) << m.autoEqTargetText[0].substr(0, 40);
    // The same texts also go to the ViraRI object, which must agree with the copy kept in the
    // measurement state.
    EXPECT_EQ(text(measured("ViraRI"), "Response"), m.autoEqResponseText[0]);
    EXPECT_EQ(text(measured("ViraRI"), "Target"), m.autoEqTargetText[0]);
}

TEST_F(MeasureViraRIResults, ARowAlreadyMeasuredPassesAtOnce)
{
    scriptCalculation();
    // A row marked ready is not calculated again: no command is sent and no second is waited,
    // although an answer lies queued.
    measurement().autoEqResultReady[0] = true;
    enter("AutoEQCalculation");
    tick();
    EXPECT_EQ(state(), "ShowAutoEQResults");
    EXPECT_TRUE(dsp->commands().empty());
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(MeasureViraRIResults, ScreensAfterTheResults)
{
    enter("ShowAutoEQResults");
    event("Next");
    EXPECT_EQ(state(), "PromptAutoEqAnotherSystem");
    EXPECT_EQ(title(), "Run ViraRI for another system?");
    EXPECT_EQ(wizardSv("WizardChoice"), "Yes");
    event("Next");
    EXPECT_EQ(state(), "SelectAutoEqObject");

    enter("PromptAutoEqAnotherSystem");
    answer("No");
    event("Next");
    EXPECT_EQ(state(), "AutoEQComplete");
    EXPECT_EQ(title(), "ViraRI Wizard complete...");
}

// The end of the flow: the user's configuration, stored as preset "0" before
// the measuring one was loaded, comes back, and then the results go into it.
class MeasureViraRIRestore : public MeasureViraRI
{
protected:
    // The order matters: the presets table must exist before anything is stored, the user's chain
    // must be stored before the measuring chain replaces it, and the results are filled in last,
    // as they would stand at the end of the measurements.
    void SetUp() override
    {
        MeasureViraRI::SetUp();
        SQLiteKeyedTable presets((folder / "Presets.db").string(), "Presets", "NameID");
        Json::Value layout;
        ASSERT_TRUE(
            parseJsonText(R"({"keyID":"NameID","BuilderConfig":"","PresetName":"","Settings":""})", layout, false));
        ASSERT_TRUE(presets.createTable(layout));
        // The user's chain, without measuring objects, as the preset loaded
        // and then as the working copy the measurement keeps.
        loadMeasuringChain(stereoTwoWay, "");
        // Marks the user's configuration. Finding -3 again later shows that the stored chain came
        // back and that the unfinished trim was not written over it.
        setUnits("OutputGains", "Channel_2_Gain", -3);
        testing::internal::CaptureStdout();
        for (const char* line : {R"({"method":"Store","params":["5"]})", R"({"method":"Load","params":["5"]})",
                                 R"({"method":"Store","params":["0"]})"}) {
            // Requests are queued, so one is run to its end before the next is made; the status
            // checked after the loop is that of the last Store.
            request(line);
            settle();
        }
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(commandStatus(), "Store:Complete");
        ASSERT_EQ(units("OutputGains", "Channel_2_Gain"), -3);
        loadMeasuringChain(stereoTwoWay);
        // Tells the wizard that the chains were swapped, which makes the final screen load the
        // user's preset before it applies anything.
        wizard().SetAutoEQConfigLoadedValue(CMoravexWizardState::eAutoEQConfigLoaded::Yes);
        MeasurementState& m = measurement();
        m.autoEqResultReady[0] = true;
        for (int b = 0; b < 10; ++b) {
            m.autoEqBandFrequency[0][b] = 200.0 * (b + 1);
            m.autoEqBandGain[0][b] = -6.0 + b;
            m.autoEqBandQ[0][b] = 1.0 + 0.5 * b;
        }
        m.autoEqResponseText[0] = "1 -2.5 3";
        m.autoEqTargetText[0] = "0 0 -1";
        // Only the first channel is marked done, so its trim of -2 must be applied and the 2.0 of
        // the second must not.
        m.levelAssistChannelDone[0] = true;
        m.levelAssistTrim[0] = -2.0;
        // Not settled: the user's gain stays.
        m.levelAssistTrim[1] = 2.0;
    }

    std::string commandStatus() { return text(findChildObject(nodeVD(), "Config"), "Command:Status"); }
    static void request(const std::string& text) { MoravexCommand::instance().process(nullptr, text); }
    // Runs the registry until it is idle, for at most 200 steps of 50 ms, ten seconds of its time.
    // It gives up silently, so a caller has to check the status itself.
    static void settle()
    {
        for (int i = 0; i < 200 && !MoravexCommand::instance().isIdle(); ++i)
            MoravexCommand::instance().tick(50);
    }
    double bySvId(const std::string& object, Kst::UWord id)
    {
        const Kst::InternalAddress internal;
        return measured(object).getSv(id, internal)->getValueUnits(internal, false);
    }
    bool measuringChainLoaded() { return measuredVD().hasObjectNamed("ViraRI", Kst::InternalAddress(), true); }
    void expectResultsIn(const std::string& object)
    {
        for (int b = 0; b < 10; ++b) {
            // A band's variables start 10 apart: band 0 uses 1005 to 1009 and band 9 uses 1095 to
            // 1099, in the order frequency, gain, Q and two settings expected as 3 and 0.
            const auto first = static_cast<Kst::UWord>(1005 + 10 * b);
            // Tolerances allow for the stored resolution: 1 percent for the frequency, so 2 at 200
            // and 20 at 2000, a fixed 0.05 for the gain and 2 percent for Q.
            EXPECT_NEAR(bySvId(object, first), 200.0 * (b + 1), 200.0 * (b + 1) * 0.01) << b;
            EXPECT_NEAR(bySvId(object, first + 1), -6.0 + b, 0.05) << b;
            EXPECT_NEAR(bySvId(object, first + 2), 1.0 + 0.5 * b, (1.0 + 0.5 * b) * 0.02) << b;
            EXPECT_EQ(bySvId(object, first + 3), 3) << b;
            EXPECT_EQ(bySvId(object, first + 4), 0) << b;
        }
        EXPECT_EQ(text(measured(object), "ViraRI"), "On");
        EXPECT_EQ(text(measured(object), "Flatten"), "ViraRI");
        EXPECT_EQ(text(measured(object), "Response"), "1 -2.5 3");
        EXPECT_EQ(text(measured(object), "Target"), "0 0 -1");
    }
    // Nothing went into the measuring chain, which has no room-EQ objects.
    void expectNothingApplied()
    {
        EXPECT_TRUE(measuringChainLoaded());
        EXPECT_FALSE(measuredVD().hasObjectNamed("AutoEQ1", Kst::InternalAddress(), true));
        EXPECT_NE(units("OutputGains", "Channel_1_Gain"), -2);
    }
};

TEST_F(MeasureViraRIRestore, ResultsWaitForTheQueuedLoadOfTheUsersConfiguration)
{
    // Keeps the registry busy, so the wizard's own Load has to wait in the queue behind it.
    request(R"({"method":"Ticking","params":[30],"id":"busy"})");
    ASSERT_EQ(commandStatus(), "Ticking:InProgress");
    enter("AutoEQComplete");
    int ticks = 0;
    std::string statusOnLeaving;
    testing::internal::CaptureStdout();
    while (state() == "AutoEQComplete" && ticks < 200) {
        tickAll();
        ++ticks;
        // Read after every step, so the value left when the loop ends belongs to the step in which
        // the screen was left: the load was complete by then.
        statusOnLeaving = commandStatus();
    }
    testing::internal::GetCapturedStdout();
    // Longer than the screen's second: it waits for the results.
    EXPECT_GT(ticks, 25);
    EXPECT_EQ(statusOnLeaving, "Load:Complete") << text(findChildObject(nodeVD(), "Config"), "Result");
    EXPECT_EQ(wizard().GetAutoEQConfigLoadedValue(), CMoravexWizardState::eAutoEQConfigLoaded::No);
    EXPECT_FALSE(measuringChainLoaded());
    expectResultsIn("AutoEQ1");
    EXPECT_EQ(units("OutputGains", "Channel_1_Gain"), -2);
    EXPECT_EQ(units("OutputGains", "Channel_2_Gain"), -3);
}

TEST_F(MeasureViraRIRestore, AFailedLoadAppliesNothing)
{
    // Takes the place of the real Load, with this fixture as owner so that TearDown removes it
    // again.
    MoravexCommand::instance().registerMethod(
        "Load",
        [](Kst::Console*, const Kst::GlobalAddress&, const Json::Value&, Json::Value&, Json::Value& result) {
            result = "no such preset";
            return static_cast<int>(MoravexCommand::Error);
        },
        this);
    enter("AutoEQComplete");
    for (int i = 0; i < 20 && state() == "AutoEQComplete"; ++i)
        tickAll();
    EXPECT_EQ(state(), "DisplayError");
    EXPECT_EQ(status(), "Error: Configuration not restored; results not applied.");
    expectNothingApplied();
}

TEST_F(MeasureViraRIRestore, ALoadThatDoesNotEndIsGivenUpAfter25Seconds)
{
    request(R"({"method":"Ticking","params":[200],"id":"busy"})");
    enter("AutoEQComplete");
    // Only the wizard is ticked, not the registry, so the busy command never ends and the Load
    // behind it never starts. The limit counts from after this first tick: 25000 ms more still
    // waits, and one further millisecond gives up.
    tick();
    tick(25000);
    EXPECT_EQ(state(), "AutoEQComplete");
    tick(1);
    EXPECT_EQ(state(), "DisplayError");
    EXPECT_EQ(status(), "Error: Configuration not restored; results not applied.");
    expectNothingApplied();
}

TEST_F(MeasureViraRIRestore, WithoutALoadOfItsOwnTheResultsGoInAtOnce)
{
    // As after a flow that never swapped the chains.
    loadMeasuringChain(stereoTwoWay, "");
    wizard().SetAutoEQConfigLoadedValue(CMoravexWizardState::eAutoEQConfigLoaded::No);
    // The registry is busy here too, but with no swap to undo the wizard must not wait for it, and
    // a single tick is enough to leave the screen.
    request(R"({"method":"Ticking","params":[200],"id":"busy"})");
    enter("AutoEQComplete");
    tick();
    EXPECT_NE(state(), "AutoEQComplete");
    expectResultsIn("AutoEQ1");
    EXPECT_EQ(units("OutputGains", "Channel_1_Gain"), -2);
}

TEST_F(MeasureViraRIRestore, AReadyRowWithoutItsObjectIsLogged)
{
    loadMeasuringChain(stereoTwoWay, "");
    wizard().SetAutoEQConfigLoadedValue(CMoravexWizardState::eAutoEQConfigLoaded::No);
    // Rows count from 0 here and from 1 in the log and the object names, so index 1 is "row 2" and
    // belongs to AutoEQ2.
    measurement().autoEqResultReady[1] = true;
    measuredVD().removeChild(measured("AutoEQ2").getId());
    testing::internal::CaptureStdout();
    // A missing object does not fail the whole step: it still returns true, logs the row and
    // writes the results of the first row as usual.
    EXPECT_TRUE(wizard().measurementEntry().finishMeasurements());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("row 2"), std::string::npos) << log;
    EXPECT_NE(log.find("AutoEQ2"), std::string::npos) << log;
    expectResultsIn("AutoEQ1");
}

} // namespace
} // namespace WizardTest
