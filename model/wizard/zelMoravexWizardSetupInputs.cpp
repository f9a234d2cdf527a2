// The PA system's inputs: its format, the sources of its channels, and the
// XLR input jacks and clock reference those sources need.

#include "wizard/zelMoravexWizard.h"

#include "common/ChildObject.h"
#include "common/ObjectSvTexts.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// A jack's analog source and its two AES sources, and the Settings SV with
// the jack's format.
struct Jack
{
    // The source names here are compared with what getSourceName returns, so "Analog1" must match
    // it letter for letter. The two texts below are compared with the format setting instead,
    // which is why they are spelled "Analog 1" and "AES 1&2".
    const char* analog;
    const char* aes[2];
    const char* formatSv;
    const char* analogText;
    const char* aesText;
};

// The index matters: checkSourceJackFormat pairs entries 0 and 1 with the states of input jacks 1
// and 2, and setInputConnectionNames adds the index to a text id. Analog3 has no entry because it
// has no AES sources to conflict with.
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
    // Both orders are tested, so the arguments may be swapped. "Analog1" with "AES2" conflicts;
    // "AES1" with "AES2" shares the AES format, and "Analog1" with "AES3" concerns two different
    // jacks, so neither of those does.
    for (const Jack& jack : Jacks) {
        if ((a == jack.analog && isAes(jack, b)) || (b == jack.analog && isAes(jack, a)))
            return true;
    }
    return false;
}

// Channels are numbered from 1 and this table from 0, so it is read with channel - 1.
const char* const ChannelChoices[3] = {"WizardPaChannel1Source", "WizardPaChannel2Source", "WizardPaChannel3Source"};

} // namespace

Kst::SVBase& zelMoravexWizard::settingsSv(const std::string& name)
{
    return svNamed(findChildObject(*getParent(), "Settings"), name);
}

// Throws BadSVTypeException when the named choice is not an unsigned number, so a text choice
// cannot be overwritten by a source number.
void zelMoravexWizard::setChoiceNumber(const std::string& name, Kst::ULong value)
{
    Kst::SVBase& sv = svNamed(choiceRecord(), name);
    auto* number = dynamic_cast<Kst::SV<Kst::ULong>*>(&sv);
    if (!number)
        throw Kst::BadSVTypeException(sv.getId());
    number->setValue(value, Kst::InternalAddress(), true);
}

// The channel must be 1 to 3, since it indexes ChannelChoices unchecked. Earlier channels must be
// stored first, because their picks decide what is offered here.
void zelMoravexWizard::fillPaSourceList(int channel)
{
    const int max = getMaxInputSource();
    const char* choice = ChannelChoices[channel - 1];
    Kst::SVBase& stored = svNamed(choiceRecord(), choice);
    auto* number = dynamic_cast<Kst::SV<Kst::ULong>*>(&stored);
    if (!number)
        throw Kst::BadSVTypeException(stored.getId());
    // A source of a card that is gone is clamped to the highest one left.
    number->setMax(static_cast<Kst::ULong>(max));

    // Channel 1 has nothing taken, and channel 3 looks at the picks of channels 1 and 2.
    std::vector<std::string> taken;
    for (int earlier = 1; earlier < channel; ++earlier)
        taken.push_back(getSourceName(choiceNumber(ChannelChoices[earlier - 1])));
    std::vector<Kst::OxaString> offered;
    for (int source = 0; source <= max; ++source) {
        const std::string name = getSourceName(source);
        // A source drops out when an earlier channel has it or needs its jack in the other format.
        // With Analog1 on channel 1, channel 2 loses Analog1, AES1 and AES2 but keeps AES3.
        const bool excluded = std::any_of(taken.begin(), taken.end(), [&name](const std::string& other) {
            return name == other || conflicts(name, other);
        });
        if (!excluded)
            offered.push_back(name);
    }
    fillChoiceList(WizardSourceSelectId, offered,
                   getSourceName(static_cast<int>(number->getValue(Kst::InternalAddress(), false))));
    // Going back to a screen can make an earlier request for a jack format or clock obsolete. Both
    // are dropped here unless an earlier source still needs them, and checkPickedSource asks again
    // for the new pick.
    releaseJackFormats(offered);
    releaseClockReference(static_cast<unsigned>(channel - 1));
}

void zelMoravexWizard::storePaSource(int channel)
{
    // The position in the list is not the source number, because excluded sources leave no gap.
    // With source 0 excluded, the first entry is source 1, so the number is found again by name. A
    // text that matches no source leaves the stored choice as it was.
    const std::string picked = choiceListText(WizardSourceSelectId);
    const int max = getMaxInputSource();
    for (int source = 0; source <= max; ++source) {
        if (getSourceName(source) == picked) {
            setChoiceNumber(ChannelChoices[channel - 1], static_cast<Kst::ULong>(source));
            return;
        }
    }
}

void zelMoravexWizard::fillPaChannel2SourceList()
{
    fillPaSourceList(2);
}

void zelMoravexWizard::storePaChannel2Source()
{
    storePaSource(2);
}

void zelMoravexWizard::fillPaChannel3SourceList()
{
    fillPaSourceList(3);
}

void zelMoravexWizard::storePaChannel3Source()
{
    storePaSource(3);
}

// The two states are written only when the pick needs a format or clock change, so that the notice
// knows which screens lie before and after it. Without a change they keep their old values.
void zelMoravexWizard::checkPickedSource(const std::string& picked, ePreviousInputSelectState previous,
                                         eNextInputSelectState next)
{
    if (checkSourceJackFormat(picked))
        return;
    SetPreviousInputSelectStateValue(previous);
    SetNextInputSelectStateValue(next);
}

void zelMoravexWizard::onEntry_SelectPaInputFormat()
{
    m_speakerSystemBuilder.setChoice("WizardHasStartedAtLeastOnce", "Yes");
    setTitleString("Select PA system input format:");
}

bool zelMoravexWizard::SelectPaInputFormat_WizardNext()
{
    // Stereo and LCR inputs fix the output format too, so both the state and the stored choice are
    // set here. Mono leaves it open, and SelectPaOutputFormat asks for it.
    const std::string format = choiceText("WizardPaInputFormat");
    if (format == "Mono") {
        UpdatePaInputFormat(ePaInputFormat::Mono);
    } else if (format == "Stereo") {
        UpdatePaInputFormat(ePaInputFormat::Stereo);
        UpdatePaOutputFormat(ePaOutputFormat::Stereo);
        m_speakerSystemBuilder.setChoice("WizardPaOutputFormat", "Stereo");
    } else if (format == "LCR") {
        UpdatePaInputFormat(ePaInputFormat::Lcr);
        UpdatePaOutputFormat(ePaOutputFormat::LCR);
        m_speakerSystemBuilder.setChoice("WizardPaOutputFormat", "LCR");
        // LCR systems have no aux-fed subs.
        SetSubsAuxFedValue(eSubsAuxFed::No);
        m_speakerSystemBuilder.setChoice("WizardSubsAuxFed", "No");
    }
    return true;
}

void zelMoravexWizard::onEntry_SelectFirstPaInput()
{
    fillPaSourceList(1);
    // Number 0 is the mono format; stereo and LCR both begin with the left channel.
    setTitleString(choiceNumber("WizardPaInputFormat") == 0 ? "Select mono PA input:" : "Select left PA input:");
}

bool zelMoravexWizard::SelectFirstPaInput_WizardNext()
{
    // The pick is stored before the check. Mono has no further channel and goes on to its output
    // format, while the other formats continue with the second input.
    storePaSource(1);
    checkPickedSource(choiceListText(WizardSourceSelectId), ePreviousInputSelectState::PaInput1,
                      GetPaInputFormatValue() == ePaInputFormat::Mono ? eNextInputSelectState::SelectPaOutputFormat
                                                                      : eNextInputSelectState::PaInput2);
    return true;
}

void zelMoravexWizard::onEntry_SelectSecondPaInput()
{
    fillPaChannel2SourceList();
    // Channel 2 means different things: with stereo (1) it is the right side, with LCR (2) the
    // center, which moves the right side to channel 3.
    switch (choiceNumber("WizardPaInputFormat")) {
    case 1:
        setTitleString("Select right PA input:");
        break;
    case 2:
        setTitleString("Select center PA input:");
        break;
    default:
        setTitleString("Error");
        break;
    }
}

bool zelMoravexWizard::SelectSecondPaInput_WizardNext()
{
    storePaChannel2Source();
    // Stereo is complete after two inputs and skips the output format, which
    // SelectPaInputFormat_WizardNext has already set. LCR goes on to the third.
    checkPickedSource(choiceListText(WizardSourceSelectId), ePreviousInputSelectState::PaInput2,
                      GetPaInputFormatValue() == ePaInputFormat::Stereo ? eNextInputSelectState::SelectMainSpeaker
                                                                        : eNextInputSelectState::PaInput3);
    return true;
}

void zelMoravexWizard::onEntry_SelectThirdPaInput()
{
    fillPaChannel3SourceList();
    setTitleString("Select right PA input:");
}

bool zelMoravexWizard::SelectThirdPaInput_WizardNext()
{
    storePaChannel3Source();
    checkPickedSource(choiceListText(WizardSourceSelectId), ePreviousInputSelectState::PaInput3,
                      eNextInputSelectState::SelectMainSpeaker);
    return true;
}

void zelMoravexWizard::onEntry_JackFormatNeedsToChange()
{
    // The notice request is cleared on entry, while the detail is kept because the switch below
    // takes its text from it.
    UpdateInputFormatChangeNotice(eInputFormatChangeNotice::No);
    switch (GetDetailForJackFormatNeedsToChangeValue()) {
    case eDetailForJackFormatNeedsToChange::None:
        setTitleString("");
        break;
    case eDetailForJackFormatNeedsToChange::Jack1ToAnalog:
        setTitleString(
            "XLR Input Format will be changed\\nfrom AES 1 & 2 to Analog 1\\nupon completion of Setup Wizard.");
        break;
    case eDetailForJackFormatNeedsToChange::Jack1ToAes:
        setTitleString(
            "XLR Input Format will be changed\\nfrom Analog 1 to AES 1 & 2\\nupon completion of Setup Wizard.");
        break;
    case eDetailForJackFormatNeedsToChange::Jack2ToAnalog:
        setTitleString(
            "XLR Input Format will be changed\\nfrom AES 3 & 4 to Analog 2\\nupon completion of Setup Wizard.");
        break;
    case eDetailForJackFormatNeedsToChange::Jack2ToAes:
        setTitleString(
            "XLR Input Format will be changed\\nfrom Analog 2 to AES 3 & 4\\nupon completion of Setup Wizard.");
        break;
    // The card's name depends on the hardware version, as in onEntry_OptionCardConnections.
    case eDetailForJackFormatNeedsToChange::ClkRefToOptionCard:
        switch (hardwareVersion()) {
        case 0:
            setTitleString("Error.");
            break;
        case 1:
            setTitleString("Clock Source will be changed\\nto Dante upon completion\\nof Setup Wizard.");
            break;
        case 2:
            setTitleString("Clock Source will be changed\\nto Wex link upon completion\\nof Setup Wizard.");
            break;
        default:
            break;
        }
        break;
    }
}

// Returns true when the source can be used without a new announcement. False means that the
// notice, the requested format or clock, and the detail have all been set; the settings themselves
// are not written until the apply.
bool zelMoravexWizard::checkSourceJackFormat(const std::string& sourceName)
{
    using Detail = eDetailForJackFormatNeedsToChange;
    // Cleared first so that the detail of an earlier pick does not survive a pick that needs no
    // change.
    UpdateDetailForJackFormatNeedsToChange(Detail::None);
    const Kst::InternalAddress internal;
    if (sourceName == "Analog3")
        return true;
    // Ready when the jack has the source's format or it was asked for already;
    // otherwise the format is asked for and announced.
    const auto jackReady = [this, &internal, &sourceName](const Jack& jack, auto wanted, auto asked, auto update,
                                                          Detail detail) {
        const bool analog = sourceName == jack.analog;
        // Suppose jack 1 is set to "Analog 1" and AES1 is picked: the AES format is requested and
        // announced. If AES2 is picked for the next channel, the request already equals the wanted
        // format, so the user is not told twice.
        if (svSettingText(settingsSv(jack.formatSv), internal) == (analog ? jack.analogText : jack.aesText)
            || asked == wanted)
            return true;
        UpdateInputFormatChangeNotice(eInputFormatChangeNotice::Yes);
        (this->*update)(wanted);
        UpdateDetailForJackFormatNeedsToChange(detail);
        return false;
    };
    if (sourceName == Jacks[0].analog || isAes(Jacks[0], sourceName)) {
        const bool analog = sourceName == Jacks[0].analog;
        return jackReady(Jacks[0], analog ? eAudioFormatForInputJack1::Analog : eAudioFormatForInputJack1::Aes,
                         GetAudioFormatForInputJack1Value(), &zelMoravexWizard::UpdateAudioFormatForInputJack1,
                         analog ? Detail::Jack1ToAnalog : Detail::Jack1ToAes);
    }
    if (sourceName == Jacks[1].analog || isAes(Jacks[1], sourceName)) {
        const bool analog = sourceName == Jacks[1].analog;
        return jackReady(Jacks[1], analog ? eAudioFormatForInputJack2::Analog : eAudioFormatForInputJack2::Aes,
                         GetAudioFormatForInputJack2Value(), &zelMoravexWizard::UpdateAudioFormatForInputJack2,
                         analog ? Detail::Jack2ToAnalog : Detail::Jack2ToAes);
    }
    // Any other name is a channel of the option card, which needs the card's clock.
    if (std::lround(settingsSv("SampleRateReference").getValueUnits(internal, false)) == 4
        || GetClockRefValue() == eClockRef::OptionCard)
        return true;
    UpdateInputFormatChangeNotice(eInputFormatChangeNotice::Yes);
    // This only records the wish; SetupApply_WizardTimer writes the clock reference to the
    // settings when it finds OptionCard here.
    UpdateClockRef(eClockRef::OptionCard);
    UpdateDetailForJackFormatNeedsToChange(Detail::ClkRefToOptionCard);
    return false;
}

// Takes the list just offered as evidence: if all three sources of a jack are in it, no earlier
// channel holds the jack and its format is free again. One missing name keeps the request.
void zelMoravexWizard::releaseJackFormats(const std::vector<Kst::OxaString>& offeredSources)
{
    const auto offered = [&offeredSources](const Jack& jack) {
        for (const char* name : {jack.analog, jack.aes[0], jack.aes[1]}) {
            if (std::find(offeredSources.begin(), offeredSources.end(), name) == offeredSources.end())
                return false;
        }
        return true;
    };
    if (offered(Jacks[0]))
        UpdateAudioFormatForInputJack1(eAudioFormatForInputJack1::Dont_Care);
    if (offered(Jacks[1]))
        UpdateAudioFormatForInputJack2(eAudioFormatForInputJack2::Dont_Care);
}

void zelMoravexWizard::releaseClockReference(unsigned position)
{
    std::vector<int> earlier;
    // The position counts the inputs that come before the current one, with places 0 to 2 for the
    // PA and monitors from 3 on. Position 5 thus has two monitors before it; below 4 the monitor
    // loop does not run.
    const int monitorsBefore = static_cast<int>(position) - 3;
    if (choiceText("WizardItemsToSetup") != "Stage Monitors") {
        int channels = static_cast<int>(position);
        if (position >= 3) {
            const std::string format = choiceText("WizardPaInputFormat");
            const bool auxFed = isSubAuxFed();
            // From the monitors' view the whole PA lies before them, and an aux-fed sub adds a
            // channel: LCR has 3, stereo 2 or 3, mono 1 or 2.
            channels = format == "LCR" || (format == "Stereo" && auxFed) ? 3 : format == "Stereo" || auxFed ? 2 : 1;
        }
        for (int channel = 1; channel <= std::min(channels, 3); ++channel)
            earlier.push_back(choiceNumber(ChannelChoices[channel - 1]));
    }
    for (int monitor = 1; monitor <= monitorsBefore && monitor <= 6; ++monitor)
        earlier.push_back(getMonitorSource(monitor));
    // Sources above 6 belong to the option card. If none of the earlier inputs is one, the clock
    // request is dropped; this includes the first input, whose list is empty.
    if (std::none_of(earlier.begin(), earlier.end(), [](int source) { return source > 6; }))
        UpdateClockRef(eClockRef::Dont_Care);
}

std::vector<int> zelMoravexWizard::sourcesInUse()
{
    std::vector<int> sources;
    if (GetItemsToSetupValue() != eItemsToSetup::StageMonitors) {
        // Relies on the format values counting up from Mono as 0: stereo with an aux-fed sub gives
        // 1 + 1 + 1 = 3 channels. The loop's limit of 3 keeps the index inside ChannelChoices.
        int channels = static_cast<int>(GetPaInputFormatValue()) + 1 + (isSubAuxFed() ? 1 : 0);
        for (int channel = 1; channel <= std::min(channels, 3); ++channel)
            sources.push_back(choiceNumber(ChannelChoices[channel - 1]));
    }
    // For a PA-only setup SetupApply_WizardTimer has already marked the monitors unused, so they
    // add nothing here. The result may hold a source twice; the callers collect names in a set.
    for (int monitor = 1; monitor <= 6; ++monitor) {
        if (choiceText("Monitor" + std::to_string(monitor) + "InUse") == "Yes")
            sources.push_back(getMonitorSource(monitor));
    }
    return sources;
}

void zelMoravexWizard::applyInputFormats()
{
    std::set<std::string> names;
    for (int source : sourcesInUse())
        names.insert(getSourceName(source));
    const Kst::InternalAddress internal;
    bool conflict = false;
    // A jack with none of its sources in use keeps its present setting. Analog is written as 0 and
    // AES as 1, so Analog1 with AES3 sets the first jack to 0 and the second to 1.
    for (const Jack& jack : Jacks) {
        bool analog = false;
        if (names.count(jack.analog) != 0) {
            settingsSv(jack.formatSv).setValueUnits(0.0, internal, true);
            analog = true;
        }
        if (names.count(jack.aes[0]) != 0 || names.count(jack.aes[1]) != 0) {
            // If both formats of one jack are in use, the analog setting stays. The error waits
            // until after the loop, so the other jack is still set and the message appears once.
            if (analog)
                conflict = true;
            else
                settingsSv(jack.formatSv).setValueUnits(1.0, internal, true);
        }
    }
    if (conflict)
        reportFlowError("Error: XLR Format Conflict.");
}

void zelMoravexWizard::setInputConnectionNames()
{
    std::set<std::string> names;
    bool cardUsed = false;
    for (int source : sourcesInUse()) {
        names.insert(getSourceName(source));
        cardUsed = cardUsed || source > 6;
    }
    const auto inUse = [&names](const char* name) { return names.count(name) != 0; };
    // An unused jack gets an empty text, which clears a name left from an earlier run. The text
    // ids of the XLR inputs must be consecutive, since the jack's index is added to the first one.
    for (std::size_t jack = 0; jack < 2; ++jack) {
        std::string text;
        if (inUse(Jacks[jack].analog))
            text = "Analog";
        if (inUse(Jacks[jack].aes[0]) || inUse(Jacks[jack].aes[1]))
            text = "AES";
        setText(static_cast<Kst::UWord>(WizardXlrInput1NameId + jack), text);
    }
    setText(static_cast<Kst::UWord>(WizardXlrInput1NameId + 2), inUse("Analog3") ? "Analog" : "");

    // Without a card channel the name is cleared and the card's connection screen is switched off.
    if (!cardUsed) {
        setText(WizardOptionCardNameId, "");
        UpdateShowOptionCardConnections(eShowOptionCardConnections::No);
        return;
    }
    switch (hardwareVersion()) {
    case 0:
        setText(WizardOptionCardNameId, "Error");
        break;
    case 1:
        setText(WizardOptionCardNameId, "Dante");
        break;
    case 2:
        setText(WizardOptionCardNameId, "Wex link");
        break;
    default:
        break;
    }
    UpdateShowOptionCardConnections(eShowOptionCardConnections::Yes);
}
