// The end of the system setup: the apply of the chosen system, the
// connections to make, the completion and the offers of the measurement and
// feedback-suppression wizards that follow in a full run.

#include "wizard/zelMoravexWizard.h"

namespace {

// More than this many milliseconds show the completion.
constexpr std::uint32_t CompleteScreenMs = 1000;
// The Settings clock reference that follows the option card.
constexpr double OptionCardClock = 4.0;

} // namespace

void zelMoravexWizard::onEntry_PromptApplySetup()
{
    setWizardChoice("Yes");
    setTitleString("Apply the current changes?");
    SetLastAmpStateValue(eLastAmpState::PaAmpSetupComplete);
}

bool zelMoravexWizard::PromptApplySetup_WizardPrevious()
{
    if (choiceText("WizardItemsToSetup") == "PA System") {
        // Back into the amplifier walk at its last way.
        m_setupWalk.steppingBack = true;
        previousAmpWay();
        m_setupWalk.bridgePending = canBridgeSubAmp();
    }
    return true;
}

void zelMoravexWizard::onEntry_SetupApply()
{
    setTitleString("Applying setup changes...");
}

bool zelMoravexWizard::SetupApply_WizardTimer(unsigned long)
{
    if (choiceText("WizardItemsToSetup") == "PA System") {
        for (int monitor = 1; monitor <= 6; ++monitor)
            setMonitorInUse(monitor, false);
    }
    m_speakerSystemBuilder.buildAndApply();
    // The inputs and the clock follow the choices even when the build failed.
    applyInputFormats();
    if (GetClockRefValue() == eClockRef::OptionCard)
        settingsSv("SampleRateReference").setValueUnits(OptionCardClock, Kst::InternalAddress(), true);
    return true;
}

void zelMoravexWizard::onEntry_MakeTheFollowingConnections()
{
    setTitleString("Make the following connections:");
    setInputConnectionNames();
    setOutputConnectionNames();
}

void zelMoravexWizard::onEntry_OptionCardConnections()
{
    switch (hardwareVersion()) {
    case 0:
        setTitleString("Error");
        break;
    case 1:
        setTitleString("Check Dante Connections:");
        break;
    case 2:
        setTitleString("Check Wex link Connections:");
        break;
    default:
        break;
    }
}

void zelMoravexWizard::onEntry_SetupComplete()
{
    m_setupTimerMs = 0;
    setTitleString("Setup complete...");
}

bool zelMoravexWizard::SetupComplete_WizardTimer(unsigned long elapsedms)
{
    m_setupTimerMs += static_cast<std::uint32_t>(elapsedms);
    if (m_setupTimerMs <= CompleteScreenMs)
        return false;
    m_setupTimerMs = 0;
    return true;
}

void zelMoravexWizard::onEntry_RunAllPromptAutoEQ()
{
    setTitleString("Do you want to run ViraRI?");
    setWizardChoice("Yes");
}

void zelMoravexWizard::onEntry_RunAllPromptHwl()
{
    setTitleString("Do you want to run Hwl?");
    setWizardChoice("Yes");
}
