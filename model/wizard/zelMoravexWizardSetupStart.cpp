// The system setup's start: the preparation of a run, the question where to
// start from and what to set up, and the input sources' names.

#include "wizard/zelMoravexWizard.h"

#include "common/ChildObject.h"
#include "common/ObjectSvTexts.h"
#include "config/MoravexConfig.h"
#include "config/MoravexConfigBuilder.h"

namespace {

// More than this many milliseconds show the start screen.
constexpr std::uint32_t StartScreenMs = 1000;
// The option card's input channels, and where their SVs start.
constexpr int CardChannels = 8;
// Channel n's first SV is 100 + 10 * (n - 1), so channel 1 starts at 100, channel 2 at 110 and
// channel 8 at 170.
constexpr Kst::UWord CardChannelSvStart = 100;
constexpr Kst::UWord CardChannelSvStep = 10;

// Asks whether the child exists before fetching it, so a missing child comes back as null and the
// caller can skip its step.
Kst::OxaObject* childNamed(Kst::OxaObject& parent, const std::string& name)
{
    const Kst::InternalAddress internal;
    if (!parent.hasObjectNamed(name, internal, true))
        return nullptr;
    return parent.getObjectByName(name, internal, true);
}

std::string svText(Kst::OxaObject& object, Kst::UWord id)
{
    const Kst::InternalAddress internal;
    return svSettingText(*object.getSv(id, internal), internal);
}

} // namespace

bool zelMoravexWizard::update_AmpSelectChannel(eAmpSelectChannel value)
{
    setSvValue<Kst::ULong>(AmpSelectChannelId, static_cast<Kst::ULong>(value), Kst::InternalAddress());
    return true;
}

// Sources 0 to 6 are named by the builder, and 7 upwards index the names read from the option
// card: source 9 is entry 2. A negative source, or one past the loaded names, gives an empty
// string.
std::string zelMoravexWizard::getSourceName(int source)
{
    if (source < 0)
        return std::string();
    if (source > 6) {
        // A client may enter an input state before any run read the card's names.
        const auto index = static_cast<std::size_t>(source - 7);
        return index < m_optionCardSourceNames.size() ? m_optionCardSourceNames[index] : std::string();
    }
    return MoravexConfigBuilder::instance().sourceName(source);
}

// Rebuilds the list that getSourceName reads for sources from 7 up. Which names go in depends on
// the hardware version.
void zelMoravexWizard::loadOptionCardSourceNames()
{
    Kst::OxaObject& node = *getParent();
    // The processor's own inputs are named by the builder's templates.
    if (auto* config = dynamic_cast<MoravexConfig*>(childNamed(node, "Config"))) {
        // The JSON output is dropped; the call is made for its effect on the builder's names. The
        // cast of a null child is null too, so a node without a Config skips this step.
        Json::Value ignored;
        config->chain().loadTemplates(ignored);
    }
    // Without this a second run would append eight more names behind the old ones, and the old
    // ones would still be found first.
    m_optionCardSourceNames.clear();
    const auto channelSv = [](int channel) {
        return static_cast<Kst::UWord>(CardChannelSvStart + CardChannelSvStep * (channel - 1));
    };
    switch (hardwareVersion()) {
    // No card object is read here: sources 7 to 14 take their names from the builder.
    case 0:
        for (int source = 7; source < 7 + CardChannels; ++source)
            m_optionCardSourceNames.push_back(MoravexConfigBuilder::instance().sourceName(source));
        break;
    // The name is the second SV of each channel's group: 101 for channel 1, 171 for channel 8.
    case 1: {
        Kst::OxaObject& card = findChildObject(node, "Dante");
        for (int channel = 1; channel <= CardChannels; ++channel)
            m_optionCardSourceNames.push_back(svText(card, static_cast<Kst::UWord>(channelSv(channel) + 1)));
        break;
    }
    // The name joins the first two SVs of the group with a colon: channel 2 shows the texts of 110
    // and 111.
    case 2: {
        Kst::OxaObject& card = findChildObject(node, "WexX");
        for (int channel = 1; channel <= CardChannels; ++channel)
            m_optionCardSourceNames.push_back(svText(card, channelSv(channel)) + ":"
                                              + svText(card, static_cast<Kst::UWord>(channelSv(channel) + 1)));
        break;
    }
    // For other versions the list stays empty, so getSourceName answers with an empty string from
    // source 7 up.
    default:
        break;
    }
}

// Brings the choices and the walk's per-output state back to a known start. Called from the start
// screen's timer while its counter is zero.
void zelMoravexWizard::prepareSetupRun()
{
    // The first run starts from default choices. A later run leaves the existing choices alone,
    // apart from the bridge modes below, and preselects "No".
    if (!hasStartedAtLeastOnce()) {
        SetSkipStartFromNewValue(true);
        m_speakerSystemBuilder.setDefaultChoices();
    } else {
        SetSkipStartFromNewValue(false);
        setWizardChoice("No");
    }
    UpdateError(eError::No);
    // Clears what an earlier walk noted for the six outputs, including their bridge mode choices,
    // so that no old answer steers this run.
    for (int output = 0; output < 6; ++output) {
        const auto index = static_cast<std::size_t>(output);
        m_setupWalk.outputPowered[index] = false;
        m_setupWalk.customAmp[index] = false;
        m_setupWalk.kLumeAmp[index] = false;
        m_setupWalk.adjustSensitivity[index] = false;
        m_speakerSystemBuilder.setChoice(getAmpChoiceName(output) + "BridgeMode", "No");
    }
    m_setupWalk.bridgePending = false;
    m_setupWalk.steppingBack = false;
    loadOptionCardSourceNames();
}

// The zero matters beyond timing: StartSetupWizard_WizardTimer takes it as the sign that the run
// is not prepared yet.
void zelMoravexWizard::onEntry_StartSetupWizard()
{
    setTitleString("Running Setup Wizard...");
    m_setupTimerMs = 0;
}

// Prepares the run on the first tick, then holds the screen until the summed time passes the
// limit. Ticks of 400 ms give 400, 800 and 1200, so the third one answers true.
bool zelMoravexWizard::StartSetupWizard_WizardTimer(unsigned long elapsedms)
{
    if (m_setupTimerMs == 0)
        prepareSetupRun();
    m_setupTimerMs += static_cast<std::uint32_t>(elapsedms);
    if (m_setupTimerMs <= StartScreenMs)
        return false;
    // Back to zero so that the next pass through this state prepares again.
    m_setupTimerMs = 0;
    return true;
}

void zelMoravexWizard::onEntry_StartSetupWizardWarning()
{
    setTitleString("Completing Setup Wizard will overwrite your current configuration.");
}

void zelMoravexWizard::onEntry_StartFromWhat()
{
    setTitleString("Start from default settings?");
}

// Only shows the waiting text; the defaults are set on the timer tick that follows.
void zelMoravexWizard::onEntry_ConfirmStartNew()
{
    m_setupTimerMs = 0;
    setTitleString("Please wait...");
}

// Done on the first tick whatever time has passed. Existing choices are replaced by the defaults.
bool zelMoravexWizard::ConfirmStartNew_WizardTimer(unsigned long)
{
    m_speakerSystemBuilder.setDefaultChoices();
    return true;
}

void zelMoravexWizard::onEntry_ConfirmCurrentSettings()
{
    m_setupTimerMs = 0;
    setTitleString("Please wait...");
}

// Keeps the existing choices and runs the builder's system check on them, again on the first tick.
bool zelMoravexWizard::ConfirmCurrentSettings_WizardTimer(unsigned long)
{
    m_speakerSystemBuilder.checkSystem();
    return true;
}

void zelMoravexWizard::onEntry_SelectItemsToSetup()
{
    setTitleString("What would you like to setup?");
}

// Turns the chosen text into the item state and the matching PA choice. The strings must equal the
// choice's texts exactly; any other text changes nothing, yet the wizard still moves on.
bool zelMoravexWizard::SelectItemsToSetup_WizardNext()
{
    const std::string items = choiceText("WizardItemsToSetup");
    if (items == "PA System") {
        UpdateItemsToSetup(eItemsToSetup::PaSystem);
        m_speakerSystemBuilder.setChoice("WizardPaSystemInUse", "Yes");
    } else if (items == "Stage Monitors") {
        // Both selections with stage monitors begin at monitor 1, wherever an earlier run left
        // off.
        setCurrentMonitor(1);
        UpdateItemsToSetup(eItemsToSetup::StageMonitors);
        m_speakerSystemBuilder.setChoice("WizardPaSystemInUse", "No");
    } else if (items == "PA System + Stage Monitors") {
        setCurrentMonitor(1);
        UpdateItemsToSetup(eItemsToSetup::PaSystemAndStageMonitors);
        m_speakerSystemBuilder.setChoice("WizardPaSystemInUse", "Yes");
    }
    return true;
}
