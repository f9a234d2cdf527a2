// A wizard page offers Back where the processor's machine takes "Previous"
// in the page's state.

#include "wizardscreens/WizardTransitions.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(WizardTransitionsTest, BackIsOfferedWhereTheStateHasARuleOnPrevious)
{
    const struct
    {
        const char* state;
        bool takesPrevious;
    } cases[] = {
        {"SelectPaInputFormat", true},      // back to the choice of what to set up
        {"StartSetupWizardWarning", true},  // back to the menu
        {"SelectPaAmplifierLevel", true},
        {"Inactive = 0", false},            // the menu
        {"DisplayError", false},            // Next only
        {"ConfirmStartNew", false},         // Exit and the timer only
        {"selectpainputformat", false},     // names match exactly
        {"NoSuchState", false},
        {"", false},
    };
    for (const auto& c : cases) {
        WizardTransitions transitions;
        QSignalSpy changed(&transitions, &WizardTransitions::wizardStateChanged);
        transitions.setWizardState(QString::fromLatin1(c.state));
        EXPECT_EQ(transitions.takesPrevious(), c.takesPrevious) << c.state;
        EXPECT_EQ(changed.size(), c.state[0] != '\0' ? 1 : 0) << c.state;
    }
}

} // namespace
