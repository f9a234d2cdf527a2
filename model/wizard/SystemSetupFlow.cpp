// The system setup: the preparation of a run, where to start from and what
// to set up; the PA system's input format and sources; its output format,
// main speaker, drive mode and usage; its subwoofers; and the apply of the
// chosen system, the connections to make, the completion and the offers of
// the wizards that follow in a full run.

#include "wizard/SystemSetupFlow.h"

#include "wizard/AmpWalk.h"
#include "wizard/InputSources.h"
#include "wizard/MonitorLayout.h"
#include "wizard/OutputLayout.h"
#include "wizard/PaAmpWalkFlow.h"
#include "wizard/SpeakerSystemBuilder.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardSvIds.h"

#include <algorithm>

namespace {

// Only the three identifying fields count. Records that differ in something else, such as powered,
// are still the same model here.
bool sameModel(const CabinetInfo& a, const CabinetInfo& b)
{
    return a.brand == b.brand && a.series == b.series && a.model == b.model;
}

// All three fields must read "Custom"; a real brand with a series of that name does not match.
bool isCustom(const CabinetInfo& cabinet)
{
    return cabinet.brand == "Custom" && cabinet.series == "Custom" && cabinet.model == "Custom";
}

// Builds the title with a plural for any word but "mono": "mono" gives "mono main speaker:" and
// "stereo" gives "stereo main speakers:".
std::string speakerTitle(const std::string& word, const char* what)
{
    return word + " " + what + (word == "mono" ? "" : "s") + ":";
}

// ModeTexts and ModeChoices are read by the same position, so "Bi-Amped" at 1 stands for the
// stored "2Way". A change to the order or length of one has to be made in the other.
const std::vector<Kst::OxaString> ModeTexts = {"Full Range", "Bi-Amped", "Tri-Amped"};
const char* const ModeChoices[] = {"Passive", "2Way", "3Way"};

} // namespace

// Only references are kept, so all the objects handed in must outlive the flow. The machine and
// the choices come from the context.
SystemSetupFlow::SystemSetupFlow(WizardContext& context, OutputLayout& outputs, MonitorLayout& monitors,
                                 InputSources& sources, AmpWalk& walk, PaAmpWalkFlow& paAmpWalk,
                                 SpeakerSystemBuilder& systems)
    : m_context(context)
    , m_machine(context.machine())
    , m_choices(context.choices())
    , m_outputs(outputs)
    , m_monitors(monitors)
    , m_sources(sources)
    , m_walk(walk)
    , m_paAmpWalk(paAmpWalk)
    , m_systems(systems)
{
}

// The first run has nothing to keep, so the defaults are set at once and the question where to
// start from is marked to be skipped. A later run keeps its choices and presets that question to
// "No", which means going on with the current settings.
void SystemSetupFlow::prepareSetupRun()
{
    if (!m_choices.hasStartedAtLeastOnce()) {
        m_machine.SetSkipStartFromNewValue(true);
        m_systems.setDefaultChoices();
    } else {
        m_machine.SetSkipStartFromNewValue(false);
        m_context.setWizardChoice("No");
    }
    // The error flag, the walk and the option card names are renewed for first and later runs
    // alike.
    m_machine.UpdateError(Machine::eError::No);
    m_walk.resetForRun();
    m_sources.loadOptionCardSourceNames();
}

void SystemSetupFlow::onEntry_StartSetupWizard()
{
    m_context.setTitleString("Running Setup Wizard...");
    // Zero tells the timer hook that the run has not been prepared yet, so the entry has to set
    // it.
    m_setupTimerMs = 0;
}

// The first tick finds the counter at zero and prepares the run; later ticks only add up time. The
// screen ends when the total goes above TimedScreenMs, so a total equal to it still waits.
bool SystemSetupFlow::StartSetupWizard_WizardTimer(unsigned long elapsedms)
{
    if (m_setupTimerMs == 0)
        prepareSetupRun();
    m_setupTimerMs += static_cast<std::uint32_t>(elapsedms);
    if (m_setupTimerMs <= WizardContext::TimedScreenMs)
        return false;
    m_setupTimerMs = 0;
    return true;
}

void SystemSetupFlow::onEntry_StartSetupWizardWarning()
{
    m_context.setTitleString("Completing Setup Wizard will overwrite your current configuration.");
}

void SystemSetupFlow::onEntry_StartFromWhat()
{
    m_context.setTitleString("Start from default settings?");
}

void SystemSetupFlow::onEntry_ConfirmStartNew()
{
    m_setupTimerMs = 0;
    m_context.setTitleString("Please wait...");
}

// The first tick sets the defaults and ends the screen, whatever time has passed. The work is done
// here and not on entry, where only the title is set.
bool SystemSetupFlow::ConfirmStartNew_WizardTimer(unsigned long)
{
    m_systems.setDefaultChoices();
    return true;
}

void SystemSetupFlow::onEntry_ConfirmCurrentSettings()
{
    m_setupTimerMs = 0;
    m_context.setTitleString("Please wait...");
}

// The counterpart of ConfirmStartNew_WizardTimer: the choices are not reset to the defaults but
// handed to checkSystem, and the screen ends on the first tick.
bool SystemSetupFlow::ConfirmCurrentSettings_WizardTimer(unsigned long)
{
    m_systems.checkSystem();
    return true;
}

void SystemSetupFlow::onEntry_SelectItemsToSetup()
{
    m_context.setTitleString("What would you like to setup?");
}

// Translates the chosen text into the machine's value and records whether the PA system takes
// part. A text that matches none of the three changes nothing.
bool SystemSetupFlow::SelectItemsToSetup_WizardNext()
{
    const std::string items = m_choices.text("WizardItemsToSetup");
    if (items == "PA System") {
        m_machine.UpdateItemsToSetup(Machine::eItemsToSetup::PaSystem);
        m_choices.setText("WizardPaSystemInUse", "Yes");
    } else if (items == "Stage Monitors") {
        // The monitor screens work on the current monitor, so a setup that includes monitors
        // starts from the first. A setup of the PA alone leaves the number as it is.
        m_monitors.setCurrentMonitor(1);
        m_machine.UpdateItemsToSetup(Machine::eItemsToSetup::StageMonitors);
        m_choices.setText("WizardPaSystemInUse", "No");
    } else if (items == "PA System + Stage Monitors") {
        m_monitors.setCurrentMonitor(1);
        m_machine.UpdateItemsToSetup(Machine::eItemsToSetup::PaSystemAndStageMonitors);
        m_choices.setText("WizardPaSystemInUse", "Yes");
    }
    return true;
}

void SystemSetupFlow::onEntry_SelectPaInputFormat()
{
    // StageMonitorFlow records the same on its speaker screen, so a run that sets up monitors only
    // counts as started too.
    m_choices.setText("WizardHasStartedAtLeastOnce", "Yes");
    m_context.setTitleString("Select PA system input format:");
}

// Stereo and LCR inputs settle the output format as well, which is written both to the machine and
// to the choices so that the two agree. Mono leaves it open for the output format screen.
bool SystemSetupFlow::SelectPaInputFormat_WizardNext()
{
    const std::string format = m_choices.text("WizardPaInputFormat");
    if (format == "Mono") {
        m_machine.UpdatePaInputFormat(Machine::ePaInputFormat::Mono);
    } else if (format == "Stereo") {
        m_machine.UpdatePaInputFormat(Machine::ePaInputFormat::Stereo);
        m_machine.UpdatePaOutputFormat(Machine::ePaOutputFormat::Stereo);
        m_choices.setText("WizardPaOutputFormat", "Stereo");
    } else if (format == "LCR") {
        m_machine.UpdatePaInputFormat(Machine::ePaInputFormat::Lcr);
        m_machine.UpdatePaOutputFormat(Machine::ePaOutputFormat::LCR);
        m_choices.setText("WizardPaOutputFormat", "LCR");
        // LCR systems have no aux-fed subs.
        m_machine.SetSubsAuxFedValue(Machine::eSubsAuxFed::No);
        m_choices.setText("WizardSubsAuxFed", "No");
    }
    return true;
}

void SystemSetupFlow::onEntry_SelectFirstPaInput()
{
    m_sources.fillPaSourceList(1);
    // Number 0 is the mono format. With stereo and LCR the first input is the left one.
    m_context.setTitleString(m_choices.number("WizardPaInputFormat") == 0 ? "Select mono PA input:"
                                                                          : "Select left PA input:");
}

// The source is stored before it is checked. Mono needs no second source and goes on to the output
// format; the other formats go on to the second input.
bool SystemSetupFlow::SelectFirstPaInput_WizardNext()
{
    m_sources.storePaSource(1);
    m_sources.checkPickedSource(m_context.choiceListText(WizardSvIds::WizardSourceSelectId),
                                Machine::ePreviousInputSelectState::PaInput1,
                                m_machine.GetPaInputFormatValue() == Machine::ePaInputFormat::Mono
                                    ? Machine::eNextInputSelectState::SelectPaOutputFormat
                                    : Machine::eNextInputSelectState::PaInput2);
    return true;
}

void SystemSetupFlow::onEntry_SelectSecondPaInput()
{
    m_sources.fillPaChannel2SourceList();
    // The second input depends on the format: right for stereo (1), center for LCR (2), whose
    // right input comes third.
    switch (m_choices.number("WizardPaInputFormat")) {
    case 1:
        m_context.setTitleString("Select right PA input:");
        break;
    case 2:
        m_context.setTitleString("Select center PA input:");
        break;
    default:
        m_context.setTitleString("Error");
        break;
    }
}

// Stereo is complete with two sources and goes straight to the main speaker, since its output
// format was settled with the input format. LCR still needs a third source.
bool SystemSetupFlow::SelectSecondPaInput_WizardNext()
{
    m_sources.storePaChannel2Source();
    m_sources.checkPickedSource(m_context.choiceListText(WizardSvIds::WizardSourceSelectId),
                                Machine::ePreviousInputSelectState::PaInput2,
                                m_machine.GetPaInputFormatValue() == Machine::ePaInputFormat::Stereo
                                    ? Machine::eNextInputSelectState::SelectMainSpeaker
                                    : Machine::eNextInputSelectState::PaInput3);
    return true;
}

void SystemSetupFlow::onEntry_SelectThirdPaInput()
{
    m_sources.fillPaChannel3SourceList();
    m_context.setTitleString("Select right PA input:");
}

// LCR now has its three sources, and its output format is settled already, so the main speaker is
// next.
bool SystemSetupFlow::SelectThirdPaInput_WizardNext()
{
    m_sources.storePaChannel3Source();
    m_sources.checkPickedSource(m_context.choiceListText(WizardSvIds::WizardSourceSelectId),
                                Machine::ePreviousInputSelectState::PaInput3,
                                Machine::eNextInputSelectState::SelectMainSpeaker);
    return true;
}

// Only announces the change. The formats and the clock are switched by SetupApply_WizardTimer,
// which is why the texts speak of the completion of the wizard.
void SystemSetupFlow::onEntry_JackFormatNeedsToChange()
{
    // The notice is taken back as soon as its screen opens, so the same request does not stay
    // raised.
    m_machine.UpdateInputFormatChangeNotice(Machine::eInputFormatChangeNotice::No);
    switch (m_machine.GetDetailForJackFormatNeedsToChangeValue()) {
    case Machine::eDetailForJackFormatNeedsToChange::None:
        m_context.setTitleString("");
        break;
    case Machine::eDetailForJackFormatNeedsToChange::Jack1ToAnalog:
        // The doubled backslash puts a backslash and an n into the text, not a line break
        // character. The other titles and error texts with several lines are written the same way.
        m_context.setTitleString(
            "XLR Input Format will be changed\\nfrom AES 1 & 2 to Analog 1\\nupon completion of Setup Wizard.");
        break;
    case Machine::eDetailForJackFormatNeedsToChange::Jack1ToAes:
        m_context.setTitleString(
            "XLR Input Format will be changed\\nfrom Analog 1 to AES 1 & 2\\nupon completion of Setup Wizard.");
        break;
    case Machine::eDetailForJackFormatNeedsToChange::Jack2ToAnalog:
        m_context.setTitleString(
            "XLR Input Format will be changed\\nfrom AES 3 & 4 to Analog 2\\nupon completion of Setup Wizard.");
        break;
    case Machine::eDetailForJackFormatNeedsToChange::Jack2ToAes:
        m_context.setTitleString(
            "XLR Input Format will be changed\\nfrom Analog 2 to AES 3 & 4\\nupon completion of Setup Wizard.");
        break;
    case Machine::eDetailForJackFormatNeedsToChange::ClkRefToOptionCard:
        // The hardware version decides the name of the clock source: Dante for 1, Wex link for 2.
        // A version above 2 leaves the title unchanged.
        switch (m_context.hardwareVersion()) {
        case 0:
            m_context.setTitleString("Error.");
            break;
        case 1:
            m_context.setTitleString("Clock Source will be changed\\nto Dante upon completion\\nof Setup Wizard.");
            break;
        case 2:
            m_context.setTitleString("Clock Source will be changed\\nto Wex link upon completion\\nof Setup Wizard.");
            break;
        default:
            break;
        }
        break;
    }
}

void SystemSetupFlow::onEntry_SelectPaOutputFormat()
{
    const std::vector<Kst::OxaString>& formats = m_choices.sv("WizardPaOutputFormat").getEnumList();
    // Offers the first three entries of the format list at most, and the minimum keeps the range
    // inside a shorter list. Stereo and LCR outputs need no offer here, as those input formats
    // have settled them already.
    const std::vector<Kst::OxaString> mono(formats.begin(), formats.begin() + std::min<std::size_t>(3, formats.size()));
    m_context.fillChoiceList(WizardSvIds::WizardGenericEnumChoiceId, mono, m_choices.text("WizardPaOutputFormat"));
    m_context.setTitleString("Select PA system output format:");
}

// The text goes to the choices as it is and to the machine as a value. LCR is the value for any
// text other than the four tested.
bool SystemSetupFlow::SelectPaOutputFormat_WizardNext()
{
    const std::string format = m_context.choiceListText(WizardSvIds::WizardGenericEnumChoiceId);
    m_choices.setText("WizardPaOutputFormat", format);
    if (format == "Mono")
        m_machine.SetPaOutputFormatValue(Machine::ePaOutputFormat::Mono);
    else if (format == "MonoX2")
        m_machine.SetPaOutputFormatValue(Machine::ePaOutputFormat::MonoX2);
    else if (format == "MonoX3")
        m_machine.SetPaOutputFormatValue(Machine::ePaOutputFormat::MonoX3);
    else if (format == "Stereo")
        m_machine.SetPaOutputFormatValue(Machine::ePaOutputFormat::Stereo);
    else
        m_machine.SetPaOutputFormatValue(Machine::ePaOutputFormat::LCR);
    return true;
}

void SystemSetupFlow::onEntry_SelectMainSpeaker()
{
    m_context.setTitleString(
        speakerTitle(OutputLayout::formatWord(m_choices.text("WizardPaOutputFormat")), "main speaker"));
    m_choices.textSv("MainSpeaker").setEnumList(m_context.library().mainCabinetList());
    // The record is emptied before it is read, so nothing of an earlier speaker remains.
    // SelectMainSpeaker_WizardNext compares the new choice with it.
    m_mainSpeakerInfo = CabinetInfo();
    m_mainSpeakerInfo.fromXml(m_choices.text("MainSpeaker"));
}

// Derives the usage, the possible drive modes and the amplifiers from the chosen speaker. A
// speaker that is the same model as when the screen opened keeps its mode where that mode is still
// possible.
bool SystemSetupFlow::SelectMainSpeaker_WizardNext()
{
    CabinetInfo speaker;
    speaker.fromXml(m_choices.text("MainSpeaker"));
    const bool changed = !sameModel(speaker, m_mainSpeakerInfo);
    m_mainSpeakerUsages = m_context.library().getCabinetUsages(speaker);
    m_machine.SetSpeakerMultiUseValue(Machine::eSpeakerMultiUse::No);
    // With fewer than two usages there is nothing to ask, so the only one, or "General", is
    // stored. With several, the flag calls for the usage question and the stored usage stays until
    // it is answered.
    if (m_mainSpeakerUsages.size() < 2)
        m_choices.setText("MainSpeakerUsage", m_mainSpeakerUsages.empty() ? "General" : m_mainSpeakerUsages.front());
    else
        m_machine.SetSpeakerMultiUseValue(Machine::eSpeakerMultiUse::Yes);
    // Both flags are cleared before the inputs are looked at, so at most one of them ends as Yes.
    m_machine.SetSpeaker2WayValue(Machine::eSpeaker2Way::No);
    m_machine.SetSpeaker3WayValue(Machine::eSpeaker3Way::No);

    const std::uint32_t inputs = m_context.library().getMainCabinetInputCount(speaker);
    // Tells whether the mode falls back to "Passive". A new model does so in each case, a speaker
    // with one input at most even when it is unchanged.
    bool fullRange = changed;
    if (inputs <= 1) {
        fullRange = true;
    } else if (inputs == 2) {
        m_machine.SetSpeaker2WayValue(Machine::eSpeaker2Way::Yes);
    } else if (m_choices.text("WizardPaInputFormat") == "LCR" || m_choices.text("WizardPaOutputFormat") == "MonoX3") {
        // Three main cabinets are never tri-amped.
        m_machine.SetSpeaker2WayValue(Machine::eSpeaker2Way::Yes);
        // Three cabinets with two ways take all six outputs, and three ways would need nine. A
        // stored "3Way" therefore cannot stay, even for the same speaker.
        fullRange = changed || m_choices.text("MainSpeakerMode") == "3Way";
    } else {
        m_machine.SetSpeaker3WayValue(Machine::eSpeaker3Way::Yes);
    }
    if (fullRange)
        m_choices.setText("MainSpeakerMode", "Passive");

    // The main outputs start at 0. A powered speaker is set up for as many outputs as there are
    // cabinets, an unpowered one for the whole main output count.
    if (speaker.powered)
        m_walk.setSpeakerAmps(speaker, changed, 0, m_outputs.getMainCabinetCount());
    else
        m_walk.setSpeakerAmps(speaker, changed, 0, m_outputs.getMainOutputCount());
    return true;
}

void SystemSetupFlow::onEntry_SelectMainSpeakerMode()
{
    m_machine.SetLastAmpStateValue(Machine::eLastAmpState::MainSpeakerMode);
    // The flags set by SelectMainSpeaker_WizardNext decide how many modes are offered; with
    // neither of them only "Full Range" is left.
    std::size_t modes = 1;
    if (m_machine.GetSpeaker2WayValue() == Machine::eSpeaker2Way::Yes)
        modes = 2;
    else if (m_machine.GetSpeaker3WayValue() == Machine::eSpeaker3Way::Yes)
        modes = 3;
    m_context.fillChoiceList(WizardSvIds::WizardGenericEnumChoiceId,
                             std::vector<Kst::OxaString>(ModeTexts.begin(), ModeTexts.begin() + modes), std::string());
    const int mode = m_choices.number("MainSpeakerMode");
    // The stored mode is selected only if the list has it. Mode 2 with two entries offered is
    // passed over, as the positions are 0 and 1.
    if (mode >= 0 && static_cast<std::size_t>(mode) < modes)
        m_context.setNumber(WizardSvIds::WizardGenericEnumChoiceId, static_cast<Kst::ULong>(mode));
    m_context.setTitleString("Select main speaker mode:");
}

// Stores the mode and then counts the outputs it uses, which decides whether subs are still
// possible.
bool SystemSetupFlow::SelectMainSpeakerMode_WizardNext()
{
    const std::string text = m_context.choiceListText(WizardSvIds::WizardGenericEnumChoiceId);
    const auto found = std::find(ModeTexts.begin(), ModeTexts.end(), text);
    if (found == ModeTexts.end()) {
        // An unknown text is reported, and the stored mode and the outputs used stay as they were.
        m_context.reportFlowError("Error: Speaker Mode selection\\nnot found.");
        return true;
    }
    m_choices.setText("MainSpeakerMode", ModeChoices[found - ModeTexts.begin()]);
    // Counted after the mode has been stored, so that the new mode is the one in the choices when
    // the layout is asked.
    const int outputs = m_outputs.getMainOutputCount();
    m_machine.SetOutputsUsedValue(static_cast<Machine::eOutputsUsed>(outputs));
    if (outputs == 6) {
        // No output is left for subs: on to the amplifiers.
        m_paAmpWalk.beginAtFirstWay();
        m_choices.setText("UsingSubSpeaker", "No");
    }
    return true;
}

void SystemSetupFlow::onEntry_SelectMainSpeakerUsage()
{
    // The list was filled by SelectMainSpeaker_WizardNext, which must have run for the speaker now
    // chosen.
    m_context.fillChoiceList(WizardSvIds::WizardGenericEnumChoiceId, m_mainSpeakerUsages,
                             m_choices.text("MainSpeakerUsage"));
    m_context.setTitleString("Select speaker usage:");
}

bool SystemSetupFlow::SelectMainSpeakerUsage_WizardNext()
{
    m_choices.setText("MainSpeakerUsage", m_context.choiceListText(WizardSvIds::WizardGenericEnumChoiceId));
    return true;
}

void SystemSetupFlow::onEntry_PromptUsingSubs()
{
    m_machine.SetLastAmpStateValue(Machine::eLastAmpState::UsingSubs);
    m_context.setTitleString("Are you using subs?");
    // Until Next runs, the flag holds whether subs were on when the question opened;
    // PromptUsingSubs_WizardNext turns it into its real meaning.
    m_subsNewlyEnabled = m_choices.text("UsingSubSpeaker") != "No";
}

bool SystemSetupFlow::PromptUsingSubs_WizardNext()
{
    // These three values are cleared for both answers, before an amplifier walk can begin.
    m_machine.SetCustomAmpSelectedValue(Machine::eCustomAmpSelected::No);
    m_machine.SetUsingKLumeAmpValue(Machine::eUsingKLumeAmp::No);
    m_machine.SetAdjustAmpSensitivityValue(Machine::eAdjustAmpSensitivity::No);
    if (m_choices.text("UsingSubSpeaker") == "No") {
        m_machine.SetUsingSubsValue(Machine::eUsingSubs::No);
        // Without subs the amplifiers come next, so the walk is set to its first way here. With
        // subs, SelectSubSpeaker_WizardNext does it.
        m_paAmpWalk.beginAtFirstWay();
        m_subsNewlyEnabled = false;
        return true;
    }
    m_machine.SetUsingSubsValue(Machine::eUsingSubs::Yes);
    // A mono PA has a mono sub; its format is not asked.
    if (m_choices.text("WizardPaOutputFormat") == "Mono")
        m_choices.setText("WizardSubOutputFormat", "Mono");
    // On at the opening (true) becomes false, since nothing was switched on. Off at the opening
    // (false) becomes true. The inversion relies on the entry having set the flag anew.
    m_subsNewlyEnabled = !m_subsNewlyEnabled;
    return true;
}

void SystemSetupFlow::onEntry_PromptSubsAuxFed()
{
    m_context.setTitleString("Are your subs aux fed?");
}

bool SystemSetupFlow::PromptSubsAuxFed_WizardNext()
{
    // Any text but "No" counts as aux fed, the same test that onEntry_SelectSubOutputFormat uses.
    m_machine.SetSubsAuxFedValue(m_choices.text("WizardSubsAuxFed") == "No" ? Machine::eSubsAuxFed::No
                                                                            : Machine::eSubsAuxFed::Yes);
    return true;
}

// The sub takes the first channel that the PA leaves free: the second with mono, the third with
// stereo. LCR uses all three, so there is none to offer.
void SystemSetupFlow::onEntry_SelectAuxFedSubInput()
{
    const std::string format = m_choices.text("WizardPaInputFormat");
    if (format == "Mono")
        m_sources.fillPaChannel2SourceList();
    else if (format == "Stereo")
        m_sources.fillPaChannel3SourceList();
    else
        m_context.reportFlowError("Error: SelectAuxFedSubInput\\n No inputs available.");
    m_context.setTitleString("Select aux fed sub input:");
}

// The channel has to be the one whose list the entry filled, so the format is tested in the same
// way. On the error path no source is stored or checked.
bool SystemSetupFlow::SelectAuxFedSubInput_WizardNext()
{
    const std::string format = m_choices.text("WizardPaInputFormat");
    if (format == "Mono") {
        m_sources.storePaChannel2Source();
    } else if (format == "Stereo") {
        m_sources.storePaChannel3Source();
    } else {
        m_context.reportFlowError("Error: SelectAuxFedSubInput\\n No inputs available.");
        return true;
    }
    m_sources.checkPickedSource(m_context.choiceListText(WizardSvIds::WizardSourceSelectId),
                                Machine::ePreviousInputSelectState::SelectAuxFedSubInput,
                                Machine::eNextInputSelectState::SelectSubOutputFormat);
    return true;
}

// Offers the sub formats that fit beside the main speakers, as a start of the stored format list.
// Each error return comes before the list is filled and the title set.
void SystemSetupFlow::onEntry_SelectSubOutputFormat()
{
    m_machine.SetLastAmpStateValue(Machine::eLastAmpState::UsingSubs);
    // Set back to the main outputs alone, as the subs are about to be chosen again.
    m_machine.SetOutputsUsedValue(static_cast<Machine::eOutputsUsed>(m_outputs.getMainOutputCount()));
    const std::vector<Kst::OxaString>& formats = m_choices.sv("WizardSubOutputFormat").getEnumList();
    // Copies the first entries of the list, fewer if the list is shorter than the count asked for.
    const auto first = [&formats](std::size_t count) {
        return std::vector<Kst::OxaString>(formats.begin(), formats.begin() + std::min(count, formats.size()));
    };
    const std::string paFormat = m_choices.text("WizardPaOutputFormat");
    const bool auxFed = m_choices.text("WizardSubsAuxFed") != "No";
    const std::string mode = m_choices.text("MainSpeakerMode");
    std::vector<Kst::OxaString> offered;
    if (paFormat == "Mono") {
        offered = first(1);
    } else if (paFormat == "MonoX2") {
        offered = first(2);
    } else if (paFormat == "MonoX3") {
        offered = first(3);
    } else if (paFormat == "Stereo") {
        // Two cabinets with three ways take 2 x 3 = 6 outputs, which leaves none for a sub.
        if (mode == "3Way") {
            m_context.reportFlowError("Error: SelectSubOutput\\n Stereo 3Way.");
            return;
        }
        offered = first(2);
        // The fourth entry is added for stereo only when the subs are not aux fed; the third one
        // is left out, which is why it is appended singly.
        if (!auxFed && formats.size() > 3)
            offered.push_back(formats[3]);
    } else if (paFormat == "LCR") {
        if (auxFed) {
            m_context.reportFlowError("Error: SelectSubOutput\\n LCR cannot have aux fed sub.");
            return;
        }
        // LCR with two ways already takes 3 x 2 = 6 outputs, so subs fit only beside passive main
        // speakers.
        if (mode != "Passive") {
            m_context.reportFlowError("Error: SelectSubOutput\\n LCR not Passive.");
            return;
        }
        offered = first(5);
    } else {
        m_context.reportFlowError("Error: SelectSubOutput\\n InputFormat Error.");
        return;
    }
    m_context.fillChoiceList(WizardSvIds::WizardGenericEnumChoiceId, offered, m_choices.text("WizardSubOutputFormat"));
    m_context.setTitleString("Select sub output format:");
}

bool SystemSetupFlow::SelectSubOutputFormat_WizardNext()
{
    m_choices.setText("WizardSubOutputFormat", m_context.choiceListText(WizardSvIds::WizardGenericEnumChoiceId));
    // This is still the count of the main outputs, without those of the subs.
    m_machine.SetOutputsUsedValue(static_cast<Machine::eOutputsUsed>(m_outputs.getMainOutputCount()));
    return true;
}

void SystemSetupFlow::onEntry_SelectSubSpeaker()
{
    m_context.setTitleString(
        speakerTitle(OutputLayout::formatWord(m_choices.text("WizardSubOutputFormat")), "sub speaker"));
    m_choices.textSv("SubSpeaker").setEnumList(m_context.library().subwooferCabinetList());
    // Holds the sub shown on opening, which SelectSubSpeaker_WizardNext compares with the choice.
    m_subSpeakerInfo = CabinetInfo();
    m_subSpeakerInfo.fromXml(m_choices.text("SubSpeaker"));
    m_machine.SetLastAmpStateValue(Machine::eLastAmpState::SubSpeakerBrand);
    // A sub is proposed only when subs have just been switched on and none but the custom entry is
    // stored. In the other cases the stored choice stays.
    if (!m_subsNewlyEnabled || !isCustom(m_subSpeakerInfo))
        return;
    // Subs just switched on: the first sub the library can drive.
    for (const auto& sub : m_context.library().subwooferCabinetXml()) {
        // A powered sub is looked up among the powered speakers by its own brand, series and
        // model, written as an amplifier record. Unpowered subs qualify without the lookup.
        AmplifierInfo own;
        own.brand = sub.first.brand;
        own.series = sub.first.series;
        own.model = sub.first.model;
        if (!sub.first.powered || m_context.library().poweredSpeakerXml().count(own) != 0) {
            // m_subSpeakerInfo keeps the custom entry, so Next sees the proposed sub as a change
            // although the user has picked nothing. If no sub qualifies, the custom entry stays.
            m_choices.setText("SubSpeaker", sub.second);
            return;
        }
    }
}

bool SystemSetupFlow::SelectSubSpeaker_WizardNext()
{
    // The sub outputs follow the main ones, and the end is exclusive. With four main and two sub
    // outputs the range is 4 to 6, which covers outputs 4 and 5.
    const int first = m_outputs.getMainOutputCount();
    const int end = first + m_outputs.getSubOutputCount();
    CabinetInfo sub;
    sub.fromXml(m_choices.text("SubSpeaker"));
    m_subSpeakerUsages = m_context.library().getCabinetUsages(sub);
    std::string usage = m_subSpeakerUsages.empty() ? std::string("General") : std::string(m_subSpeakerUsages.front());
    // A sub with several usages follows the main speaker if it has the same one; otherwise its
    // first usage stays. The user is not asked.
    if (m_subSpeakerUsages.size() >= 2) {
        const std::string mainUsage = m_choices.text("MainSpeakerUsage");
        if (std::find(m_subSpeakerUsages.begin(), m_subSpeakerUsages.end(), mainUsage) != m_subSpeakerUsages.end())
            usage = mainUsage;
    }
    m_choices.setText("SubSpeakerUsage", usage);
    // On false the walk is not set to its first way; the usage has been stored by then.
    if (!m_walk.setSpeakerAmps(sub, !sameModel(sub, m_subSpeakerInfo), first, end))
        return true;
    m_paAmpWalk.beginAtFirstWay();
    return true;
}

void SystemSetupFlow::onEntry_PromptApplySetup()
{
    m_context.setWizardChoice("Yes");
    m_context.setTitleString("Apply the current changes?");
    m_machine.SetLastAmpStateValue(Machine::eLastAmpState::PaAmpSetupComplete);
}

// Only a setup of the PA alone goes back into the walk from here. With monitors, StageMonitorFlow
// steps back into it from the first monitor's speaker screen.
bool SystemSetupFlow::PromptApplySetup_WizardPrevious()
{
    if (m_choices.text("WizardItemsToSetup") == "PA System") {
        // Back into the amplifier walk at its last way.
        m_paAmpWalk.stepBackIntoWalk();
    }
    return true;
}

void SystemSetupFlow::onEntry_SetupApply()
{
    m_context.setTitleString("Applying setup changes...");
}

bool SystemSetupFlow::SetupApply_WizardTimer(unsigned long)
{
    // A setup of the PA alone drops all six monitors, and does so before the build so that none of
    // an earlier setup is marked in use when it runs.
    if (m_choices.text("WizardItemsToSetup") == "PA System") {
        for (int monitor = 1; monitor <= 6; ++monitor)
            m_monitors.setMonitorInUse(monitor, false);
    }
    m_systems.buildAndApply();
    // The inputs and the clock follow the choices even when the build failed.
    m_sources.applyInputFormats();
    m_sources.applyClockReference();
    return true;
}

void SystemSetupFlow::onEntry_MakeTheFollowingConnections()
{
    m_context.setTitleString("Make the following connections:");
    // The names are set each time the screen opens, so they follow the sources and outputs of the
    // present setup.
    m_sources.setInputConnectionNames();
    m_outputs.setOutputConnectionNames();
}

void SystemSetupFlow::onEntry_OptionCardConnections()
{
    // The hardware version picks the name as in the clock notice: 1 for Dante, 2 for Wex link.
    // Values above 2 leave the title unchanged.
    switch (m_context.hardwareVersion()) {
    case 0:
        m_context.setTitleString("Error");
        break;
    case 1:
        m_context.setTitleString("Check Dante Connections:");
        break;
    case 2:
        m_context.setTitleString("Check Wex link Connections:");
        break;
    default:
        break;
    }
}

void SystemSetupFlow::onEntry_SetupComplete()
{
    // The counter is shared with the start screen, so it is set to zero before this screen's time
    // is measured.
    m_setupTimerMs = 0;
    m_context.setTitleString("Setup complete...");
}

// Ends once the time added up goes above TimedScreenMs, like the start screen but with no work on
// the first tick.
bool SystemSetupFlow::SetupComplete_WizardTimer(unsigned long elapsedms)
{
    m_setupTimerMs += static_cast<std::uint32_t>(elapsedms);
    if (m_setupTimerMs <= WizardContext::TimedScreenMs)
        return false;
    m_setupTimerMs = 0;
    return true;
}

void SystemSetupFlow::onEntry_RunAllPromptAutoEQ()
{
    m_context.setTitleString("Do you want to run ViraRI?");
    // The wizard choice is shared with other questions, so it is preset here or an earlier answer
    // would show.
    m_context.setWizardChoice("Yes");
}

void SystemSetupFlow::onEntry_RunAllPromptHwl()
{
    m_context.setTitleString("Do you want to run Hwl?");
    // Preset again, as the answer to the question before may have been "No".
    m_context.setWizardChoice("Yes");
}
