// The PA's speakers: the output format of a mono PA, the main speaker with
// its drive mode and usage, and the subwoofers (whether, how fed, from which
// input, how many, which model).

#include "wizard/zelMoravexWizard.h"

#include <algorithm>

namespace {

// Compares identity only; other fields, such as whether the cabinet is powered, do not count.
bool sameModel(const CabinetInfo& a, const CabinetInfo& b)
{
    return a.brand == b.brand && a.series == b.series && a.model == b.model;
}

bool isCustom(const CabinetInfo& cabinet)
{
    return cabinet.brand == "Custom" && cabinet.series == "Custom" && cabinet.model == "Custom";
}

// Makes the noun plural for every word but "mono": "mono" with "sub speaker" gives "mono sub
// speaker:", another word gives "sub speakers:".
std::string speakerTitle(const std::string& word, const char* what)
{
    return word + " " + what + (word == "mono" ? "" : "s") + ":";
}

// The two tables run in parallel: a text's index picks the stored name, so "Bi-Amped" at 1 becomes
// "2Way". The order also has to follow the number of ways, because the mode screen offers the
// first one, two or three entries.
const std::vector<Kst::OxaString> ModeTexts = {"Full Range", "Bi-Amped", "Tri-Amped"};
const char* const ModeChoices[] = {"Passive", "2Way", "3Way"};

} // namespace

// Covers outputs first up to but not including end, counted from 0 and cut off at 6. Unpowered
// speakers only get their flag cleared, and their amplifiers are left to the later screens.
// Powered speakers get their own amplifier as the choice. False means that this amplifier was not
// found; outputs handled before stay changed.
bool zelMoravexWizard::setSpeakerAmps(const CabinetInfo& speaker, bool changed, int first, int end)
{
    for (int output = first; output < end && output < 6; ++output) {
        const auto index = static_cast<std::size_t>(output);
        m_setupWalk.outputPowered[index] = speaker.powered;
        if (!speaker.powered)
            continue;
        // The output has no amplifier of the user's: nothing of one chosen
        // there earlier may steer its screens.
        m_setupWalk.customAmp[index] = false;
        m_setupWalk.kLumeAmp[index] = false;
        m_setupWalk.adjustSensitivity[index] = false;
        m_setupWalk.ampChanged[index] = changed;
        const std::string ampChoice = getAmpChoiceName(output);
        const auto& powered = m_wizardInfo.poweredSpeakerList();
        // The built-in amplifier is listed under the speaker's own brand, series and model. An
        // entry that cannot be parsed is passed over.
        const auto own = std::find_if(powered.begin(), powered.end(), [&speaker](const Kst::OxaString& xml) {
            AmplifierInfo amplifier;
            return amplifier.fromXml(xml) && amplifier.brand == speaker.brand && amplifier.series == speaker.series
                   && amplifier.model == speaker.model;
        });
        if (own == powered.end()) {
            reportFlowError("Error: " + std::string(speaker.brand) + " " + std::string(speaker.series) + " "
                            + std::string(speaker.model) + " was not found.");
            return false;
        }
        m_speakerSystemBuilder.setChoice(ampChoice, *own);
        setupAmpSensitivityChoices(ampChoice, changed);
        setupAmpLevelChoices(ampChoice, changed);
    }
    return true;
}

void zelMoravexWizard::onEntry_SelectPaOutputFormat()
{
    const std::vector<Kst::OxaString>& formats = svNamed(choiceRecord(), "WizardPaOutputFormat").getEnumList();
    // The first three entries of the enumeration are taken as the mono formats; the minimum keeps
    // the copy inside a shorter list.
    const std::vector<Kst::OxaString> mono(formats.begin(), formats.begin() + std::min<std::size_t>(3, formats.size()));
    fillChoiceList(WizardGenericEnumChoiceId, mono, choiceText("WizardPaOutputFormat"));
    setTitleString("Select PA system output format:");
}

bool zelMoravexWizard::SelectPaOutputFormat_WizardNext()
{
    // The choice is stored for the builder and the state for the wizard's flow, and the two must
    // agree. A text that matches none of the names tested counts as LCR.
    const std::string format = choiceListText(WizardGenericEnumChoiceId);
    m_speakerSystemBuilder.setChoice("WizardPaOutputFormat", format);
    if (format == "Mono")
        SetPaOutputFormatValue(ePaOutputFormat::Mono);
    else if (format == "MonoX2")
        SetPaOutputFormatValue(ePaOutputFormat::MonoX2);
    else if (format == "MonoX3")
        SetPaOutputFormatValue(ePaOutputFormat::MonoX3);
    else if (format == "Stereo")
        SetPaOutputFormatValue(ePaOutputFormat::Stereo);
    else
        SetPaOutputFormatValue(ePaOutputFormat::LCR);
    return true;
}

void zelMoravexWizard::onEntry_SelectMainSpeaker()
{
    setTitleString(speakerTitle(formatWord(choiceText("WizardPaOutputFormat")), "main speaker"));
    textChoiceSV("MainSpeaker").setEnumList(m_wizardInfo.mainCabinetList());
    // Remembers the speaker as it was on entry, so that the Next handler can tell whether the user
    // changed it. Starting from an empty record keeps values of an earlier visit out.
    m_mainSpeakerInfo = CabinetInfo();
    m_mainSpeakerInfo.fromXml(choiceText("MainSpeaker"));
}

bool zelMoravexWizard::SelectMainSpeaker_WizardNext()
{
    CabinetInfo speaker;
    speaker.fromXml(choiceText("MainSpeaker"));
    const bool changed = !sameModel(speaker, m_mainSpeakerInfo);
    // Kept in a member because the usage screen fills its list from it. With fewer than two usages
    // there is nothing to ask, so the single one, or "General", is stored at once.
    m_mainSpeakerUsages = m_wizardInfo.getCabinetUsages(speaker);
    SetSpeakerMultiUseValue(eSpeakerMultiUse::No);
    if (m_mainSpeakerUsages.size() < 2)
        m_speakerSystemBuilder.setChoice("MainSpeakerUsage",
                                         m_mainSpeakerUsages.empty() ? "General" : m_mainSpeakerUsages.front());
    else
        SetSpeakerMultiUseValue(eSpeakerMultiUse::Yes);
    // Both are reset first, so that at most one of them is Yes when the mode screen reads them.
    SetSpeaker2WayValue(eSpeaker2Way::No);
    SetSpeaker3WayValue(eSpeaker3Way::No);

    const std::uint32_t inputs = m_wizardInfo.getMainCabinetInputCount(speaker);
    // A new speaker starts in full range, while an unchanged one keeps its mode if its inputs
    // still allow it. A cabinet with at most one input is forced to full range either way.
    bool fullRange = changed;
    if (inputs <= 1) {
        fullRange = true;
    } else if (inputs == 2) {
        SetSpeaker2WayValue(eSpeaker2Way::Yes);
    } else if (choiceText("WizardPaInputFormat") == "LCR" || choiceText("WizardPaOutputFormat") == "MonoX3") {
        // Three main cabinets are never tri-amped.
        SetSpeaker2WayValue(eSpeaker2Way::Yes);
        // The same speaker may have been tri-amped in an earlier stereo setup; that mode is no
        // longer offered with three cabinets, so it falls back to "Passive".
        fullRange = changed || choiceText("MainSpeakerMode") == "3Way";
    } else {
        SetSpeaker3WayValue(eSpeaker3Way::Yes);
    }
    if (fullRange)
        m_speakerSystemBuilder.setChoice("MainSpeakerMode", "Passive");

    // A powered cabinet brings its own amplifier, so outputs are counted by cabinet; for an
    // unpowered one the main outputs are counted.
    if (speaker.powered)
        setSpeakerAmps(speaker, changed, 0, getMainCabinetCount());
    else
        setSpeakerAmps(speaker, changed, 0, getMainOutputCount());
    return true;
}

void zelMoravexWizard::onEntry_SelectMainSpeakerMode()
{
    SetLastAmpStateValue(eLastAmpState::MainSpeakerMode);
    std::size_t modes = 1;
    if (GetSpeaker2WayValue() == eSpeaker2Way::Yes)
        modes = 2;
    else if (GetSpeaker3WayValue() == eSpeaker3Way::Yes)
        modes = 3;
    // No current text is passed, because the stored names differ from the shown ones: "Passive"
    // appears as "Full Range". The selection is made by number below.
    fillChoiceList(WizardGenericEnumChoiceId, std::vector<Kst::OxaString>(ModeTexts.begin(), ModeTexts.begin() + modes),
                   std::string());
    const int mode = choiceNumber("MainSpeakerMode");
    // A stored mode beyond the offered ones is not selected: number 2 is skipped when only two
    // modes are listed.
    if (mode >= 0 && static_cast<std::size_t>(mode) < modes)
        setSvValue<Kst::ULong>(WizardGenericEnumChoiceId, static_cast<Kst::ULong>(mode), Kst::InternalAddress());
    setTitleString("Select main speaker mode:");
}

bool zelMoravexWizard::SelectMainSpeakerMode_WizardNext()
{
    const std::string text = choiceListText(WizardGenericEnumChoiceId);
    const auto found = std::find(ModeTexts.begin(), ModeTexts.end(), text);
    // An unknown text is reported and leaves the stored mode and the output count alone.
    if (found == ModeTexts.end()) {
        reportFlowError("Error: Speaker Mode selection\\nnot found.");
        return true;
    }
    m_speakerSystemBuilder.setChoice("MainSpeakerMode", ModeChoices[found - ModeTexts.begin()]);
    // Counted after the new mode is stored, so that the count belongs to the mode just picked.
    const int outputs = getMainOutputCount();
    SetOutputsUsedValue(static_cast<eOutputsUsed>(outputs));
    if (outputs == 6) {
        // No output is left for subs: on to the amplifiers.
        UpdateAmpSelectWay(eAmpSelectWay::Way1);
        m_speakerSystemBuilder.setChoice("UsingSubSpeaker", "No");
        m_setupWalk.steppingBack = false;
    }
    return true;
}

void zelMoravexWizard::onEntry_SelectMainSpeakerUsage()
{
    // The list comes from SelectMainSpeaker_WizardNext, which must have run for the current
    // speaker.
    fillChoiceList(WizardGenericEnumChoiceId, m_mainSpeakerUsages, choiceText("MainSpeakerUsage"));
    setTitleString("Select speaker usage:");
}

bool zelMoravexWizard::SelectMainSpeakerUsage_WizardNext()
{
    m_speakerSystemBuilder.setChoice("MainSpeakerUsage", choiceListText(WizardGenericEnumChoiceId));
    return true;
}

void zelMoravexWizard::onEntry_PromptUsingSubs()
{
    SetLastAmpStateValue(eLastAmpState::UsingSubs);
    setTitleString("Are you using subs?");
    // For now this holds whether subs were already in use; PromptUsingSubs_WizardNext turns it
    // into its final meaning.
    m_subsNewlyEnabled = choiceText("UsingSubSpeaker") != "No";
}

bool zelMoravexWizard::PromptUsingSubs_WizardNext()
{
    // These states belong to an amplifier chosen on earlier screens and are cleared before the
    // walk begins again.
    SetCustomAmpSelectedValue(eCustomAmpSelected::No);
    SetUsingKLumeAmpValue(eUsingKLumeAmp::No);
    SetAdjustAmpSensitivityValue(eAdjustAmpSensitivity::No);
    if (choiceText("UsingSubSpeaker") == "No") {
        SetUsingSubsValue(eUsingSubs::No);
        // Without subs the amplifier walk comes next, so it is put at its first way and set to go
        // forward.
        UpdateAmpSelectWay(eAmpSelectWay::Way1);
        m_setupWalk.steppingBack = false;
        m_subsNewlyEnabled = false;
        return true;
    }
    SetUsingSubsValue(eUsingSubs::Yes);
    // A mono PA has a mono sub; its format is not asked.
    if (choiceText("WizardPaOutputFormat") == "Mono")
        m_speakerSystemBuilder.setChoice("WizardSubOutputFormat", "Mono");
    // The entry stored "was on", and the answer is now yes, so the inverse is "newly on": No
    // before gives true, Yes before gives false. It relies on the entry having run just once
    // before.
    m_subsNewlyEnabled = !m_subsNewlyEnabled;
    return true;
}

void zelMoravexWizard::onEntry_PromptSubsAuxFed()
{
    setTitleString("Are your subs aux fed?");
}

bool zelMoravexWizard::PromptSubsAuxFed_WizardNext()
{
    // Any text other than "No" counts as aux fed.
    SetSubsAuxFedValue(choiceText("WizardSubsAuxFed") == "No" ? eSubsAuxFed::No : eSubsAuxFed::Yes);
    return true;
}

void zelMoravexWizard::onEntry_SelectAuxFedSubInput()
{
    // The sub takes the first channel the PA leaves free: channel 2 after mono, channel 3 after
    // stereo. LCR fills all three, so nothing is left to offer.
    const std::string format = choiceText("WizardPaInputFormat");
    if (format == "Mono")
        fillPaChannel2SourceList();
    else if (format == "Stereo")
        fillPaChannel3SourceList();
    else
        reportFlowError("Error: SelectAuxFedSubInput\\n No inputs available.");
    setTitleString("Select aux fed sub input:");
}

bool zelMoravexWizard::SelectAuxFedSubInput_WizardNext()
{
    // The channel must be the same one the entry filled the list for, otherwise the pick would
    // overwrite a PA input. The error path returns before any source is checked.
    const std::string format = choiceText("WizardPaInputFormat");
    if (format == "Mono") {
        storePaChannel2Source();
    } else if (format == "Stereo") {
        storePaChannel3Source();
    } else {
        reportFlowError("Error: SelectAuxFedSubInput\\n No inputs available.");
        return true;
    }
    checkPickedSource(choiceListText(WizardSourceSelectId), ePreviousInputSelectState::SelectAuxFedSubInput,
                      eNextInputSelectState::SelectSubOutputFormat);
    return true;
}

void zelMoravexWizard::onEntry_SelectSubOutputFormat()
{
    SetLastAmpStateValue(eLastAmpState::UsingSubs);
    SetOutputsUsedValue(static_cast<eOutputsUsed>(getMainOutputCount()));
    const std::vector<Kst::OxaString>& formats = svNamed(choiceRecord(), "WizardSubOutputFormat").getEnumList();
    // Offers are prefixes of the enumeration, so its order decides which formats each PA format
    // allows. The count is limited to the entries that exist.
    const auto first = [&formats](std::size_t count) {
        return std::vector<Kst::OxaString>(formats.begin(), formats.begin() + std::min(count, formats.size()));
    };
    const std::string paFormat = choiceText("WizardPaOutputFormat");
    const bool auxFed = choiceText("WizardSubsAuxFed") != "No";
    const std::string mode = choiceText("MainSpeakerMode");
    std::vector<Kst::OxaString> offered;
    if (paFormat == "Mono") {
        offered = first(1);
    } else if (paFormat == "MonoX2") {
        offered = first(2);
    } else if (paFormat == "MonoX3") {
        offered = first(3);
    } else if (paFormat == "Stereo") {
        // Two tri-amped cabinets take 2 x 3 = 6 outputs, which leaves none for a sub. The error
        // returns here leave the list and the title unfilled.
        if (mode == "3Way") {
            reportFlowError("Error: SelectSubOutput\\n Stereo 3Way.");
            return;
        }
        offered = first(2);
        // Stereo offers the first two formats and, unless the subs are aux fed, the fourth as
        // well; the third is left out.
        if (!auxFed && formats.size() > 3)
            offered.push_back(formats[3]);
    } else if (paFormat == "LCR") {
        if (auxFed) {
            reportFlowError("Error: SelectSubOutput\\n LCR cannot have aux fed sub.");
            return;
        }
        // Three bi-amped cabinets would also take 3 x 2 = 6 outputs, so LCR has room for subs only
        // in full range.
        if (mode != "Passive") {
            reportFlowError("Error: SelectSubOutput\\n LCR not Passive.");
            return;
        }
        offered = first(5);
    } else {
        reportFlowError("Error: SelectSubOutput\\n InputFormat Error.");
        return;
    }
    fillChoiceList(WizardGenericEnumChoiceId, offered, choiceText("WizardSubOutputFormat"));
    setTitleString("Select sub output format:");
}

bool zelMoravexWizard::SelectSubOutputFormat_WizardNext()
{
    m_speakerSystemBuilder.setChoice("WizardSubOutputFormat", choiceListText(WizardGenericEnumChoiceId));
    SetOutputsUsedValue(static_cast<eOutputsUsed>(getMainOutputCount()));
    return true;
}

void zelMoravexWizard::onEntry_SelectSubSpeaker()
{
    setTitleString(speakerTitle(formatWord(choiceText("WizardSubOutputFormat")), "sub speaker"));
    textChoiceSV("SubSpeaker").setEnumList(m_wizardInfo.subwooferCabinetList());
    // Keeps the sub as it was on entry for the comparison in SelectSubSpeaker_WizardNext. A
    // default chosen below does not update it, so that default counts as a change there.
    m_subSpeakerInfo = CabinetInfo();
    m_subSpeakerInfo.fromXml(choiceText("SubSpeaker"));
    SetLastAmpStateValue(eLastAmpState::SubSpeakerBrand);
    // A default is picked only when subs were just switched on and the stored sub is still the
    // custom one; a sub chosen earlier is kept.
    if (!m_subsNewlyEnabled || !isCustom(m_subSpeakerInfo))
        return;
    // Subs just switched on: the first sub the library can drive.
    for (const auto& sub : m_wizardInfo.subwooferCabinetXml()) {
        AmplifierInfo own;
        own.brand = sub.first.brand;
        own.series = sub.first.series;
        own.model = sub.first.model;
        // A powered sub is taken only if its own amplifier is in the library, since setSpeakerAmps
        // would otherwise report it as not found. Unpowered subs need no such entry.
        if (!sub.first.powered || m_wizardInfo.poweredSpeakerXml().count(own) != 0) {
            m_speakerSystemBuilder.setChoice("SubSpeaker", sub.second);
            return;
        }
    }
}

bool zelMoravexWizard::SelectSubSpeaker_WizardNext()
{
    // Subs take the outputs right after the main speakers: with 2 main and 1 sub output, first is
    // 2 and end is 3, so only the third output is touched.
    const int first = getMainOutputCount();
    const int end = first + getSubOutputCount();
    CabinetInfo sub;
    sub.fromXml(choiceText("SubSpeaker"));
    m_subSpeakerUsages = m_wizardInfo.getCabinetUsages(sub);
    // The sub's usage is set without asking. If it has several, the main speaker's usage is
    // preferred when the sub has it too; otherwise the first is used, or "General" when there is
    // none.
    std::string usage = m_subSpeakerUsages.empty() ? std::string("General") : std::string(m_subSpeakerUsages.front());
    if (m_subSpeakerUsages.size() >= 2) {
        const std::string mainUsage = choiceText("MainSpeakerUsage");
        if (std::find(m_subSpeakerUsages.begin(), m_subSpeakerUsages.end(), mainUsage) != m_subSpeakerUsages.end())
            usage = mainUsage;
    }
    m_speakerSystemBuilder.setChoice("SubSpeakerUsage", usage);
    // When the amplifier is missing, the error has been reported already and the amplifier walk is
    // left where it was.
    if (!setSpeakerAmps(sub, !sameModel(sub, m_subSpeakerInfo), first, end))
        return true;
    UpdateAmpSelectWay(eAmpSelectWay::Way1);
    m_setupWalk.steppingBack = false;
    return true;
}
