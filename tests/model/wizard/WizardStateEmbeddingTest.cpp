// The wizard object derives from both a processing object and the machine:
// their names must not collide, and the machine's hooks must be overridable
// and dispatched through the object's tick.

#include "WizardStateTestSupport.h"

#include "objects/OxaObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using S = CMoravexWizardState;

class WizardLikeObject : public Kst::OxaObject, public CMoravexWizardState
{
public:
    WizardLikeObject()
        : Kst::OxaObject(1736)
    {
    }

    std::vector<std::string> events;

    void tick(Kst::ULong elapsedMs) override { UpdateWizardTimer(elapsedMs); }
    void start() { setCMoravexWizardStateState(k_StartSetupWizard); }
    eCMoravexWizardStateState published() const { return getCMoravexWizardStateState(); }

protected:
    void onExit_Inactive() override { events.push_back("exit Inactive"); }
    void onEntry_StartSetupWizard() override { events.push_back("entry StartSetupWizard"); }
    bool StartSetupWizard_WizardTimer(unsigned long elapsedms) override
    {
        events.push_back("tick " + std::to_string(elapsedms));
        return true;
    }
    void onEntry_StartSetupWizardWarning() override
    {
        events.push_back("entry StartSetupWizardWarning");
        UpdateError(eError::Yes);
    }
    bool update_Error(eError value) override
    {
        events.push_back(value == eError::Yes ? "error Yes" : "error No");
        return true;
    }
};

TEST(WizardStateEmbedding, ObjectOverridesHooksAndDrivesTheMachineFromItsTick)
{
    WizardLikeObject wizard;
    wizard.start();
    wizard.tick(50);
    // Error is Yes, but the error rule of StartSetupWizardWarning comes last and needs no input.
    EXPECT_EQ(wizard.published(), k_DisplayError);
    EXPECT_EQ(wizard.events, (std::vector<std::string>{"exit Inactive", "entry StartSetupWizard", "tick 50",
                                                       "entry StartSetupWizardWarning", "error Yes"}));
    EXPECT_EQ(CMoravexWizardStateProbe::lastState(wizard), k_StartSetupWizardWarning);
}

} // namespace
