/*
 * Turns the source numbers held in the wizard's choices into names, and works out from those names
 * what a screen may offer and which jack format or clock a pick needs. Numbers 0 to 6 are looked
 * up in the builder, those from 7 up in the option card names, which have to be loaded first.
 * Checking a pick records a request in the state machine, and filling a PA list drops requests
 * that no earlier choice needs any more. The apply methods then write Settings: the jack formats
 * from the sources in use, the clock from the recorded request.
 */
#include "wizard/InputSources.h"

#include "common/ChildObject.h"
#include "common/ObjectSvTexts.h"
#include "config/InputRouterSourceNames.h"
#include "config/MoravexConfigBuilder.h"
#include "objects/OptionCardObject.h"
#include "wizard/MonitorLayout.h"
#include "wizard/OutputLayout.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardSvIds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace {

// A jack's analog source and its two AES sources, and the Settings SV with
// the jack's format.
struct Jack
{
    const char* analog;
    const char* aes[2];
    // applyInputFormats writes this SV as 0 for analog and 1 for AES.
    const char* formatSv;
    // Both texts are compared with the setting's own text, so they must match its wording exactly.
    const char* analogText;
    const char* aesText;
};

// The order matters: entry 0 goes with the first XLR name SV and entry 1 with the second. Analog3
// has no entry, as it shares its jack with no AES source.
const Jack Jacks[2] = {
    {"Analog1", {"AES1", "AES2"}, "AESCh12Input", "Analog 1", "AES 1&2"},
    {"Analog2", {"AES3", "AES4"}, "AESCh34Input", "Analog 2", "AES 3&4"},
};

bool isAes(const Jack& jack, const std::string& name)
{
    return name == jack.aes[0] || name == jack.aes[1];
}

// One source is the analog source of a jack and the other an AES source of it.
bool conflicts(const std::string& a, const std::string& b)
{
    // Both orders are tried, so it does not matter which source was picked first. Analog1
    // conflicts with AES2, but AES1 does not conflict with AES2, nor Analog1 with AES3.
    for (const Jack& jack : Jacks) {
        if ((a == jack.analog && isAes(jack, b)) || (b == jack.analog && isAes(jack, a)))
            return true;
    }
    return false;
}

// None means that a source does not use the jack at all.
enum class JackAudio
{
    None,
    Analog,
    Aes
};

JackAudio audioOn(const Jack& jack, const std::string& source)
{
    if (source == jack.analog)
        return JackAudio::Analog;
    return isAes(jack, source) ? JackAudio::Aes : JackAudio::None;
}

// Indexed by channel - 1, which is why channel counts are capped at 3 before they are used here.
const char* const ChannelChoices[3] = {"WizardPaChannel1Source", "WizardPaChannel2Source", "WizardPaChannel3Source"};

} // namespace

InputSources::InputSources(WizardContext& context, OutputLayout& outputs, MonitorLayout& monitors)
    : m_context(context)
    , m_outputs(outputs)
    , m_monitors(monitors)
{
}

std::string InputSources::getSourceName(int source)
{
    if (source < 0)
        return std::string();
    if (source > 6) {
        // A client may enter an input state before any run read the card's names.
        const auto index = static_cast<std::size_t>(source - 7);
        // Source 9 reads entry 2. When fewer names are loaded, the result is empty instead of a
        // read past the end.
        return index < m_optionCardSourceNames.size() ? m_optionCardSourceNames[index] : std::string();
    }
    return MoravexConfigBuilder::instance().sourceName(source);
}

void InputSources::loadOptionCardSourceNames()
{
    // The processor's own inputs are named by the builder's templates.
    m_context.config().loadBuilderTemplates();
    // Cleared before the switch, so a hardware version without a case leaves no names of an
    // earlier run behind.
    m_optionCardSourceNames.clear();
    switch (m_context.hardwareVersion()) {
    case 0:
        // Numbers 7 to 14 fill entries 0 to 7, the same shift by 7 that getSourceName undoes.
        for (int source = 7; source < 15; ++source)
            m_optionCardSourceNames.push_back(MoravexConfigBuilder::instance().sourceName(source));
        break;
    case 1:
        m_optionCardSourceNames =
            InputRouterSourceNames::cardChannelNames(findChildObject(m_context.node(), "Dante"), false);
        break;
    case 2:
        m_optionCardSourceNames =
            InputRouterSourceNames::cardChannelNames(findChildObject(m_context.node(), "WexX"), true);
        break;
    default:
        break;
    }
}

// The channel must be 1 to 3. Channel 1 has no earlier channel and is offered every source;
// channels 2 and 3 lose what the earlier ones occupy.
void InputSources::fillPaSourceList(int channel)
{
    WizardChoiceRecord& choices = m_context.choices();
    const int max = m_context.getMaxInputSource();
    const char* choice = ChannelChoices[channel - 1];
    Kst::SVBase& stored = choices.sv(choice);
    // The maximum can only be set on the typed SV; a choice of another type throws before the list
    // is touched.
    auto* number = dynamic_cast<Kst::SV<Kst::ULong>*>(&stored);
    if (!number)
        throw Kst::BadSVTypeException(stored.getId());
    // A source of a card that is gone is clamped to the highest one left.
    number->setMax(static_cast<Kst::ULong>(max));

    std::vector<std::string> taken;
    for (int earlier = 1; earlier < channel; ++earlier)
        taken.push_back(getSourceName(choices.number(ChannelChoices[earlier - 1])));
    std::vector<Kst::OxaString> offered;
    for (int source = 0; source <= max; ++source) {
        const std::string name = getSourceName(source);
        // With Analog1 taken, Analog1, AES1 and AES2 drop out. With AES1 taken, AES2 stays,
        // because both use the jack in the same format.
        const bool excluded = std::any_of(taken.begin(), taken.end(), [&name](const std::string& other) {
            return name == other || conflicts(name, other);
        });
        if (!excluded)
            offered.push_back(name);
    }
    // The stored number is read after the new maximum was set, so that the preselected name
    // belongs to the present range.
    m_context.fillChoiceList(WizardSvIds::WizardSourceSelectId, offered,
                             getSourceName(static_cast<int>(number->getValue(Kst::InternalAddress(), false))));
    // The finished list shows which jacks are still free, so this has to come after the loop.
    releaseJackFormats(offered);
    // The position is the number of PA channels before this one. Channel 1 passes 0, has nothing
    // before it and therefore drops the clock request.
    releaseClockReference(static_cast<unsigned>(channel - 1));
}

// The list yields only a text, so the number is found by naming each source again. The first match
// is stored; without a match the choice keeps its old number.
void InputSources::storePaSource(int channel)
{
    const std::string picked = m_context.choiceListText(WizardSvIds::WizardSourceSelectId);
    const int max = m_context.getMaxInputSource();
    for (int source = 0; source <= max; ++source) {
        if (getSourceName(source) == picked) {
            m_context.choices().setNumber(ChannelChoices[channel - 1], static_cast<Kst::ULong>(source));
            return;
        }
    }
}

std::vector<std::string> InputSources::sourcesBeforeMonitor(int monitor)
{
    CMoravexWizardState& machine = m_context.machine();
    std::vector<std::string> names;
    // When only stage monitors are set up, the PA choices are left out, whatever numbers they
    // still hold.
    if (machine.GetItemsToSetupValue() != CMoravexWizardState::eItemsToSetup::StageMonitors) {
        // Only LCR could ask for a fourth row, and it has no aux-fed subs.
        const int rows = static_cast<int>(machine.GetPaInputFormatValue()) + 1 + (m_outputs.isSubAuxFed() ? 1 : 0);
        for (int channel = 1; channel <= std::min(rows, 3); ++channel)
            names.push_back(getSourceName(m_context.choices().number(ChannelChoices[channel - 1])));
    }
    for (int earlier = 1; earlier < monitor; ++earlier)
        names.push_back(getSourceName(m_monitors.getMonitorSource(earlier)));
    return names;
}

bool InputSources::monitorSourceList(int monitor, int maxSource, std::vector<Kst::OxaString>& offered)
{
    // The first pass finds out what each jack already carries, the second offers the sources that
    // agree with it.
    std::array<JackAudio, 2> jacks{JackAudio::None, JackAudio::None};
    for (const std::string& name : sourcesBeforeMonitor(monitor)) {
        for (std::size_t j = 0; j < jacks.size(); ++j) {
            const JackAudio audio = audioOn(Jacks[j], name);
            if (audio == JackAudio::None)
                continue;
            // A jack carries analog or AES audio, never both.
            if (jacks[j] != JackAudio::None && jacks[j] != audio)
                return false;
            jacks[j] = audio;
        }
    }
    // Emptied only after the first pass, so a false result leaves the caller's list as it was.
    offered.clear();
    for (int source = 0; source <= maxSource; ++source) {
        const std::string name = getSourceName(source);
        bool usable = true;
        for (std::size_t j = 0; j < jacks.size(); ++j) {
            const JackAudio audio = audioOn(Jacks[j], name);
            // After AES1 was chosen, AES1 and AES2 are offered and Analog1 is not. Unlike in the
            // PA list, a source already in use may be taken again.
            usable = usable && (audio == JackAudio::None || jacks[j] == JackAudio::None || jacks[j] == audio);
        }
        if (usable)
            offered.push_back(name);
    }
    return true;
}

void InputSources::checkPickedSource(const std::string& picked, CMoravexWizardState::ePreviousInputSelectState previous,
                                     CMoravexWizardState::eNextInputSelectState next)
{
    // The two states are stored only when a notice is due; a pick that passes leaves them
    // untouched.
    if (checkSourceJackFormat(picked))
        return;
    m_context.machine().SetPreviousInputSelectStateValue(previous);
    m_context.machine().SetNextInputSelectStateValue(next);
}

bool InputSources::checkSourceJackFormat(const std::string& sourceName)
{
    using Machine = CMoravexWizardState;
    using Detail = Machine::eDetailForJackFormatNeedsToChange;
    Machine& machine = m_context.machine();
    // Reset first, so a source that passes does not keep the detail of an earlier pick.
    machine.UpdateDetailForJackFormatNeedsToChange(Detail::None);
    const Kst::InternalAddress internal;
    // Has to be let through here, since it belongs to neither entry of Jacks and would otherwise
    // be taken for a card channel below.
    if (sourceName == "Analog3")
        return true;
    // Ready when the jack has the source's format or it was asked for already;
    // otherwise the format is asked for and announced.
    const auto jackReady = [this, &machine, &internal, &sourceName](const Jack& jack, auto wanted, auto asked,
                                                                    auto update, Detail detail) {
        // Settings is only read here, the write comes in applyInputFormats. With the jack set to
        // analog, a first pick of AES1 records the Aes request and returns false; picking it again
        // finds the request and returns true.
        const bool analog = sourceName == jack.analog;
        if (svSettingText(m_context.settingsSv(jack.formatSv), internal) == (analog ? jack.analogText : jack.aesText)
            || asked == wanted)
            return true;
        machine.UpdateInputFormatChangeNotice(Machine::eInputFormatChangeNotice::Yes);
        (machine.*update)(wanted);
        machine.UpdateDetailForJackFormatNeedsToChange(detail);
        return false;
    };
    if (sourceName == Jacks[0].analog || isAes(Jacks[0], sourceName)) {
        const bool analog = sourceName == Jacks[0].analog;
        return jackReady(Jacks[0],
                         analog ? Machine::eAudioFormatForInputJack1::Analog : Machine::eAudioFormatForInputJack1::Aes,
                         machine.GetAudioFormatForInputJack1Value(), &Machine::UpdateAudioFormatForInputJack1,
                         analog ? Detail::Jack1ToAnalog : Detail::Jack1ToAes);
    }
    if (sourceName == Jacks[1].analog || isAes(Jacks[1], sourceName)) {
        const bool analog = sourceName == Jacks[1].analog;
        return jackReady(Jacks[1],
                         analog ? Machine::eAudioFormatForInputJack2::Analog : Machine::eAudioFormatForInputJack2::Aes,
                         machine.GetAudioFormatForInputJack2Value(), &Machine::UpdateAudioFormatForInputJack2,
                         analog ? Detail::Jack2ToAnalog : Detail::Jack2ToAes);
    }
    // Any other name is a channel of the option card, which needs the card's clock.
    if (std::lround(m_context.settingsSv("SampleRateReference").getValueUnits(internal, false))
            == static_cast<long>(OptionCardObject::CardClockReference)
        || machine.GetClockRefValue() == Machine::eClockRef::OptionCard)
        return true;
    machine.UpdateInputFormatChangeNotice(Machine::eInputFormatChangeNotice::Yes);
    machine.UpdateClockRef(Machine::eClockRef::OptionCard);
    machine.UpdateDetailForJackFormatNeedsToChange(Detail::ClkRefToOptionCard);
    return false;
}

void InputSources::releaseJackFormats(const std::vector<Kst::OxaString>& offeredSources)
{
    using Machine = CMoravexWizardState;
    // All three sources of a jack still being on offer means that no earlier channel uses it. If
    // channel 1 took AES1, the request for jack 1 stays.
    const auto offered = [&offeredSources](const Jack& jack) {
        for (const char* name : {jack.analog, jack.aes[0], jack.aes[1]}) {
            if (std::find(offeredSources.begin(), offeredSources.end(), name) == offeredSources.end())
                return false;
        }
        return true;
    };
    if (offered(Jacks[0]))
        m_context.machine().UpdateAudioFormatForInputJack1(Machine::eAudioFormatForInputJack1::Dont_Care);
    if (offered(Jacks[1]))
        m_context.machine().UpdateAudioFormatForInputJack2(Machine::eAudioFormatForInputJack2::Dont_Care);
}

// Positions 0 to 2 are the PA channels and those from 3 up the monitors. The clock request is
// dropped unless a source chosen before this position comes from the card.
void InputSources::releaseClockReference(unsigned position)
{
    WizardChoiceRecord& choices = m_context.choices();
    std::vector<int> earlier;
    // Position 3 is monitor 1 with none before it; position 5 is monitor 3 with two before it. For
    // a PA channel the result is negative and the monitor loop does not run.
    const int monitorsBefore = static_cast<int>(position) - 3;
    if (choices.text("WizardItemsToSetup") != "Stage Monitors") {
        int channels = static_cast<int>(position);
        if (position >= 3) {
            const std::string format = choices.text("WizardPaInputFormat");
            const bool auxFed = m_outputs.isSubAuxFed();
            // LCR takes 3 channels, and so does Stereo with an aux-fed sub. Stereo alone takes 2,
            // as does any other format with an aux-fed sub; what remains takes 1.
            channels = format == "LCR" || (format == "Stereo" && auxFed) ? 3 : format == "Stereo" || auxFed ? 2 : 1;
        }
        for (int channel = 1; channel <= std::min(channels, 3); ++channel)
            earlier.push_back(choices.number(ChannelChoices[channel - 1]));
    }
    for (int monitor = 1; monitor <= monitorsBefore && monitor <= 6; ++monitor)
        earlier.push_back(m_monitors.getMonitorSource(monitor));
    // Numbers above 6 are card channels. An empty list also passes and releases the clock.
    if (std::none_of(earlier.begin(), earlier.end(), [](int source) { return source > 6; }))
        m_context.machine().UpdateClockRef(CMoravexWizardState::eClockRef::Dont_Care);
}

std::vector<int> InputSources::sourcesInUse()
{
    CMoravexWizardState& machine = m_context.machine();
    std::vector<int> sources;
    if (machine.GetItemsToSetupValue() != CMoravexWizardState::eItemsToSetup::StageMonitors) {
        // The format's enum value plus one is the channel count, and an aux-fed sub adds one more:
        // value 1 with such a sub gives 3.
        int channels = static_cast<int>(machine.GetPaInputFormatValue()) + 1 + (m_outputs.isSubAuxFed() ? 1 : 0);
        for (int channel = 1; channel <= std::min(channels, 3); ++channel)
            sources.push_back(m_context.choices().number(ChannelChoices[channel - 1]));
    }
    for (int monitor = 1; monitor <= 6; ++monitor) {
        if (m_context.choices().text("Monitor" + std::to_string(monitor) + "InUse") == "Yes")
            sources.push_back(m_monitors.getMonitorSource(monitor));
    }
    // A number can occur more than once when outputs share a source, so the callers collect the
    // names in a set.
    return sources;
}

void InputSources::applyInputFormats()
{
    std::set<std::string> names;
    for (int source : sourcesInUse())
        names.insert(getSourceName(source));
    const Kst::InternalAddress internal;
    bool conflict = false;
    for (const Jack& jack : Jacks) {
        // Analog takes precedence: once it is written, an AES source on the same jack does not
        // overwrite the format but marks a conflict.
        bool analog = false;
        if (names.count(jack.analog) != 0) {
            m_context.settingsSv(jack.formatSv).setValueUnits(0.0, internal, true);
            analog = true;
        }
        if (names.count(jack.aes[0]) != 0 || names.count(jack.aes[1]) != 0) {
            if (analog)
                conflict = true;
            else
                m_context.settingsSv(jack.formatSv).setValueUnits(1.0, internal, true);
        }
    }
    // Reported after the loop, so both jacks are handled first and the error appears once even if
    // both conflict.
    if (conflict)
        m_context.reportFlowError("Error: XLR Format Conflict.");
}

void InputSources::applyClockReference()
{
    // Without a request from a card source the reference in Settings stays as it is.
    if (m_context.machine().GetClockRefValue() == CMoravexWizardState::eClockRef::OptionCard)
        m_context.settingsSv("SampleRateReference")
            .setValueUnits(OptionCardObject::CardClockReference, Kst::InternalAddress(), true);
}

void InputSources::setInputConnectionNames()
{
    std::set<std::string> names;
    bool cardUsed = false;
    for (int source : sourcesInUse()) {
        names.insert(getSourceName(source));
        cardUsed = cardUsed || source > 6;
    }
    const auto inUse = [&names](const char* name) { return names.count(name) != 0; };
    for (std::size_t jack = 0; jack < 2; ++jack) {
        std::string text;
        if (inUse(Jacks[jack].analog))
            text = "Analog";
        if (inUse(Jacks[jack].aes[0]) || inUse(Jacks[jack].aes[1]))
            text = "AES";
        // Written for an unused jack too, with an empty text that clears an earlier name. The
        // three XLR name SVs must have consecutive ids, as the offset is simply added.
        m_context.setText(static_cast<Kst::UWord>(WizardSvIds::WizardXlrInput1NameId + jack), text);
    }
    m_context.setText(static_cast<Kst::UWord>(WizardSvIds::WizardXlrInput1NameId + 2),
                      inUse("Analog3") ? "Analog" : "");

    CMoravexWizardState& machine = m_context.machine();
    // Without a card source the name is cleared and the hardware version does not matter.
    if (!cardUsed) {
        m_context.setText(WizardSvIds::WizardOptionCardNameId, "");
        machine.UpdateShowOptionCardConnections(CMoravexWizardState::eShowOptionCardConnections::No);
        return;
    }
    switch (m_context.hardwareVersion()) {
    case 0:
        m_context.setText(WizardSvIds::WizardOptionCardNameId, "Error");
        break;
    case 1:
        m_context.setText(WizardSvIds::WizardOptionCardNameId, "Dante");
        break;
    case 2:
        m_context.setText(WizardSvIds::WizardOptionCardNameId, "Wex link");
        break;
    default:
        break;
    }
    machine.UpdateShowOptionCardConnections(CMoravexWizardState::eShowOptionCardConnections::Yes);
}
