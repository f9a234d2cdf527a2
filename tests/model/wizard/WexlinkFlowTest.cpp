// The Wex link flow on a context of its own: its hooks called one by one on a
// machine that only holds parameters, while the wizard's own machine stays
// where it is.

#include "WizardModelTest.h"

#include "support/FakeWexDriver.h"
#include "wizard/WexlinkFlow.h"
#include "wizard/WizardContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Calls the Wex link flow's hooks directly, with a fake card driver and a state machine that
// belongs to the test. Values go from the card into the wizard's record on start, are edited
// there, and return to the card on apply. Both transfers happen in timed hooks, so each entry hook
// is followed by ticks until the timer reports its end. The wizard supplies the record, but its
// own state must not move.
class WexlinkFlowAlone : public WizardTest::WizardModelTest
{
protected:
    using Machine = CMoravexWizardState;

    void SetUp() override
    {
        WizardModelTest::SetUp();
        WexXDriver::useInstance(&driver);
        context = std::make_unique<WizardContext>(wizard(), machine);
        flow = std::make_unique<WexlinkFlow>(*context);
    }
    void TearDown() override
    {
        // The flow was built on a reference to the context, so it goes first. The driver override
        // is lifted last, after the base class has shut down.
        flow.reset();
        context.reset();
        WizardModelTest::TearDown();
        WexXDriver::useInstance(nullptr);
    }

    static std::string input(int n) { return "Channel_" + std::to_string(n) + "_InputAssignment"; }
    std::string card(const std::string& name) { return consoleGet("\\\\Node\\WexX\\SV\\" + name); }
    void setCard(const std::string& name, const std::string& value)
    {
        ASSERT_EQ(run("set \\\\Node\\WexX\\SV\\" + name + " '" + value + "'").compare(0, 4, "setr"), 0) << name;
    }
    // Ticks of 50 ms on a timed hook until it says its wait is over.
    static int ticksUntilOver(const std::function<bool(unsigned long)>& timer)
    {
        // Gives up after 100 ticks, 5 seconds of simulated time, and returns 0; callers therefore
        // assert a result other than 0.
        for (int ticks = 1; ticks <= 100; ++ticks) {
            if (timer(50))
                return ticks;
        }
        return 0;
    }

    KstTest::FakeWexDriver driver;
    Machine machine;
    std::unique_ptr<WizardContext> context;
    std::unique_ptr<WexlinkFlow> flow;
};

TEST_F(WexlinkFlowAlone, ReadsTheCardIntoTheRecordAndWritesTheEditedRecordBack)
{
    for (int n = 1; n <= 8; ++n)
        setCard(input(n), std::to_string(20 + n));
    // Inputs 1 to 8 held 21 to 28; putting 60 in the fourth breaks the run, which is why the
    // consecutive answer below is No.
    setCard(input(4), "60");
    for (int n = 1; n <= 6; ++n)
        setCard("Channel_" + std::to_string(n) + "_OutputAssignment", std::to_string(100 + n));
    const std::string wizardState = wizardSv("WizardState");

    flow->onEntry_StartWexlinkWizard();
    EXPECT_EQ(wizardSv("TitleString"), "Running Wex link Wizard...");
    ASSERT_NE(ticksUntilOver([this](unsigned long ms) { return flow->StartWexlinkWizard_WizardTimer(ms); }), 0);
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(choice("Channel_" + std::to_string(n) + "_WexlinkInputAssignment"), card(input(n))) << n;
    EXPECT_EQ(machine.GetAreWexlinkInputConsecutiveValue(), Machine::eAreWexlinkInputConsecutive::No);

    // Channel 4 already holds 60, so this makes a duplicate. The later 99 occurs nowhere else and
    // must clear the warning again.
    setChoice("Channel_2_WexlinkInputAssignment", "60");
    flow->checkWexlinkDuplicateChannels();
    EXPECT_TRUE(machine.GetWexlinkDuplicateChannelWarningValue());
    setChoice("Channel_2_WexlinkInputAssignment", "99");
    flow->checkWexlinkDuplicateChannels();
    EXPECT_FALSE(machine.GetWexlinkDuplicateChannelWarningValue());

    flow->onEntry_WexlinkApply();
    ASSERT_NE(ticksUntilOver([this](unsigned long ms) { return flow->WexlinkApply_WizardTimer(ms); }), 0);
    EXPECT_EQ(card(input(2)), "99");
    EXPECT_EQ(card(input(4)), "60");
    // Only the flow's own machine heard it.
    EXPECT_FALSE(wizard().GetWexlinkDuplicateChannelWarningValue());
    EXPECT_EQ(wizardSv("WizardState"), wizardState);
}

} // namespace
