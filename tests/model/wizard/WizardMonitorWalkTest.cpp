// Seeded random walks over the monitor screens: events, answers and state
// writes. Nothing breaks, the wizard always shows a state, and whenever the
// speaker screens hand over to the amplifier screens the monitors in use are
// monitors 1 to MonitorCount, side by side on the outputs the PA leaves.

#include "WizardSetupTest.h"
#include "WizardStateTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using WizardTest::WizardSetupTest;
using Wizard = CMoravexWizardState;
using Strings = std::vector<std::string>;

// Seeds run from 1 to this number, and the seed in a failure message repeats that walk exactly.
constexpr unsigned Walks = 3000;
constexpr int StepsPerWalk = 12;

// What the PA takes before the monitors.
struct PaLayout
{
    // Text and enum form of one answer: startMonitors writes items to the choice record and
    // itemsValue to the wizard, so the two must agree.
    const char* items;
    Wizard::eItemsToSetup itemsValue;
    const char* format;
    const char* mode;
    // Number of outputs the PA occupies, which is also the zero-based index of the first output
    // left for monitors.
    int outputs;
};

// MonoX3 Passive takes three outputs, and Stereo 2Way takes two sides of two ways, so four. The
// first row also answers Mono and Passive, but takes none because its items leave the PA out.
const PaLayout layouts[] = {
    {"Stage Monitors", Wizard::eItemsToSetup::StageMonitors, "Mono", "Passive", 0},
    {"PA System + Stage Monitors", Wizard::eItemsToSetup::PaSystemAndStageMonitors, "Mono", "Passive", 1},
    {"PA System + Stage Monitors", Wizard::eItemsToSetup::PaSystemAndStageMonitors, "MonoX3", "Passive", 3},
    {"PA System + Stage Monitors", Wizard::eItemsToSetup::PaSystemAndStageMonitors, "Stereo", "2Way", 4},
};

// Sets up the state the PA screens would leave, and checks the record against the wizard's own
// output range once the speaker screens are done.
class WizardMonitorWalkTest : public WizardSetupTest
{
protected:
    void SetUp() override
    {
        WizardSetupTest::SetUp();
        addExtraTunings();
    }

    // As the PA flow hands over to the monitors.
    void startMonitors(const PaLayout& layout)
    {
        // One wizard serves all the walks, so it goes through rest first and does not start from
        // wherever the last walk stopped.
        enter("Inactive");
        choose({{"WizardItemsToSetup", layout.items},
                {"WizardPaSystemInUse", "Yes"},
                {"WizardPaOutputFormat", layout.format},
                {"MainSpeakerMode", layout.mode},
                {"UsingSubSpeaker", "No"}});
        wizard().SetItemsToSetupValue(layout.itemsValue);
        // The layout checks are skipped while the error flag is up, so a flag left by an earlier
        // walk must not carry over.
        wizard().UpdateError(Wizard::eError::No);
        wizard().monitors().setCurrentMonitor(1);
        enter("SelectMonitorSpeaker");
    }

    // The layout the speaker screens leave when the amplifier screens open.
    void expectMonitorLayout(const PaLayout& layout, const std::string& where)
    {
        // Everything below is measured against this count: monitors up to it must be in use and
        // those above it must not, which rules out gaps in the numbering.
        const int count = wizard().GetMonitorCountValue();
        ASSERT_GE(count, 1) << where;
        int outputs = 0;
        for (int monitor = 1; monitor <= 6; ++monitor) {
            const std::string prefix = "Monitor" + std::to_string(monitor);
            ASSERT_EQ(choice(prefix + "InUse"), monitor <= count ? "Yes" : "No") << where << " monitor " << monitor;
            // The mode's numeric value is one less than the outputs the monitor takes: value 0
            // takes one output, value 1 takes two.
            if (monitor <= count)
                outputs += 1 + static_cast<int>(sv(record(), prefix + "SpeakerMode").getValueUnits(internal, false));
        }
        // After a Stereo 2Way PA, 6 - 4 leaves two outputs: room for two monitors of one output or
        // one monitor of two.
        ASSERT_LE(outputs, 6 - layout.outputs) << where;
        EXPECT_EQ(wizard().monitors().firstMonitorOutput(), layout.outputs) << where;
        // Both ends are zero-based and inclusive. With three PA outputs and two monitor outputs
        // the range is 3 to 3 + 2 - 1 = 4.
        EXPECT_EQ(wizard().monitors().lastMonitorOutput(), layout.outputs + outputs - 1) << where;
    }

    const Kst::InternalAddress internal;
};

TEST_F(WizardMonitorWalkTest, RandomWalksKeepTheMonitorsSideBySide)
{
    const std::vector<Kst::OxaString>& names = sv(wizard(), "WizardState").getEnumList();
    Strings monitorStates;
    // These states serve twice: as targets of the random jumps and as the screens on which a walk
    // may go on.
    for (int state = 29; state <= 41; ++state)
        monitorStates.push_back(WizardTest::stateName(state));
    const auto isSpeakerScreen = [](const std::string& state) {
        return state == "SelectMonitorSpeaker" || state == "SelectMonitorMode" || state == "PromptAddAnotherMonitor";
    };
    const auto isAmpScreen = [](const std::string& state) { return state.rfind("SelectMonitorAmplifier", 0) == 0; };
    const std::vector<Kst::OxaString> speakers = wizard().getWizardInfo().mainCabinetList();
    const std::vector<Kst::OxaString> amps = wizard().getWizardInfo().amplifierList();
    // The random picks below index into both lists, so an empty one has to stop the test here.
    ASSERT_FALSE(speakers.empty());
    ASSERT_FALSE(amps.empty());

    // Counts the checked handovers, so that the test cannot pass without having looked at a
    // layout.
    unsigned handovers = 0;
    for (unsigned seed = 1; seed <= Walks; ++seed) {
        std::mt19937 random(seed);
        // Gives 0 to n - 1. It needs n of at least 1, because 0 - 1 wraps to the largest size_t.
        const auto below = [&random](std::size_t n) {
            return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(random));
        };
        const PaLayout& layout = layouts[below(std::size(layouts))];
        startMonitors(layout);
        // A state write may land anywhere with anything: the layout holds
        // only for walks the screens led.
        bool jumped = false;
        std::string before = state();
        for (int step = 0; step < StepsPerWalk; ++step) {
            const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            // Of ten draws, four are Next, two Previous, and one each a speaker, an amplifier and
            // a round of answers. The last one jumps one time in four, so about 2.5 % of steps are
            // state writes, and otherwise adds another Next.
            switch (below(10)) {
            case 0:
            case 1:
            case 2:
            case 3:
                event("Next");
                break;
            case 4:
            case 5:
                event("Previous");
                break;
            case 6: {
                // Keeps the name at Monitor1 or above should CurrentMonitor read 0.
                const int monitor = std::max(1, std::stoi(wizardSv("CurrentMonitor")));
                setQuoted("Monitor" + std::to_string(monitor) + "Speaker", speakers[below(speakers.size())]);
                break;
            }
            case 7:
                setQuoted("Output" + std::to_string(1 + below(6)) + "Amp", amps[below(amps.size())]);
                break;
            case 8:
                for (const char* list : {"WizardGenericEnumChoice", "WizardSourceSelect", "WizardGenericAmpSensitivity",
                                         "WizardGenericAmpLevel"}) {
                    const Strings texts = offered(list);
                    // A screen may offer nothing in a list, and below must not be called with 0.
                    if (!texts.empty())
                        setWizardSv(list, texts[below(texts.size())]);
                }
                setWizardSv("WizardChoice", below(2) ? "Yes" : "No");
                break;
            default:
                if (below(4) == 0) {
                    enter(monitorStates[below(monitorStates.size())]);
                    // Stays set for the rest of the walk; the next walk starts with it cleared.
                    jumped = true;
                } else {
                    event("Next");
                }
                break;
            }
            const std::string shown = state();
            ASSERT_NE(std::find(names.begin(), names.end(), shown), names.end()) << where << ": " << shown;
            // The text clients read and the value the machine works with have to agree after each
            // step, jumps included.
            ASSERT_EQ(wizardSv("CurrentMonitor"), std::to_string(wizard().GetCurrentMonitorValue())) << where;
            const bool fine = wizard().GetErrorValue() == Wizard::eError::No;
            if (!jumped && fine && isSpeakerScreen(before) && isAmpScreen(shown)) {
                ++handovers;
                // A fatal assertion in the helper returns only from the helper; this wrapper ends
                // the test as well.
                ASSERT_NO_FATAL_FAILURE(expectMonitorLayout(layout, where));
            }
            if (!jumped && fine && isAmpScreen(shown)) {
                // The channel counts from 1 and the monitor outputs from 0: channel 4 is output 3,
                // the first one after a MonoX3 PA.
                const int output = static_cast<int>(wizard().GetAmpSelectChannelValue()) - 1;
                ASSERT_GE(output, wizard().monitors().firstMonitorOutput()) << where << " in " << shown;
                ASSERT_LE(output, wizard().monitors().lastMonitorOutput()) << where << " in " << shown;
            }
            // The jack format screen may interrupt the monitor screens, so it does not end the
            // walk. This break stands outside the switch and leaves the step loop.
            if (std::find(monitorStates.begin(), monitorStates.end(), shown) == monitorStates.end()
                && shown != "JackFormatNeedsToChange")
                break; // the walk left the monitor screens
            before = shown;
        }
    }
    // The walks do reach the amplifier screens from the speaker screens.
    EXPECT_GT(handovers, Walks / 10);
}

} // namespace
