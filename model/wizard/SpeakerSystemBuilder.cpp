/*
 * Turns the wizard's stored choices into complete speaker systems and writes them into the
 * device's signal chain. A build reads the choices group by group: the PA system first if there is
 * one, then the monitors. For each it works out the outputs, finds and loads tuning files and
 * corrects band gains for the chosen amplifiers. Applying then reconfigures the chain and writes
 * crossover, EQ, delay, limiter and output gain values. The results are kept in arrays indexed by
 * group or output, so build must succeed before apply uses them.
 */
#include "wizard/SpeakerSystemBuilder.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "common/ObjectSvTexts.h"
#include "config/MoravexConfigBuilder.h"
#include "objects/ActiveGuard.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/VD.h"
#include "platform/NumberText.h"
#include "tuning/CabinetInfo.h"
#include "tuning/CorruptSpeakerTuningException.h"
#include "tuning/MissingAmplifierDataException.h"
#include "tuning/MissingSpeakerTuningException.h"
#include "tuning/SpeakerTuning.h"
#include "tuning/SpeakerTuningInfo.h"
#include "tuning/WizardInfo.h"
#include "wizard/AmplifierChoices.h"
#include "wizard/ChoiceConfiguration.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardSvIds.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace {

// Marks a speaker or amplifier without a library identity. Gain matching and limiter setup compare
// against this text and leave such products out.
const char* const CustomName = "Custom";

Speaker makeSpeaker(const char* mode, const char* role, const char* inUse)
{
    Speaker speaker;
    speaker.brand = CustomName;
    speaker.series = CustomName;
    speaker.model = CustomName;
    speaker.type = mode;
    speaker.usage = "General";
    speaker.role = role;
    speaker.inUse = inUse;
    return speaker;
}

// Gives null both for a missing parent and for a name that isn't there, so callers test one
// result.
Kst::OxaObject* findObject(Kst::OxaObject* parent, const std::string& name)
{
    const Kst::InternalAddress internal;
    if (!parent || !parent->hasObjectNamed(name, internal, true))
        return nullptr;
    return parent->getObjectByName(name, internal, true);
}

// Resolves the name to an id and the id to the value. The callers in this file run it inside a try
// block, so a lookup that throws costs them one setting only.
Kst::SVBase& choiceSv(Kst::OxaObject& record, const std::string& name)
{
    const Kst::InternalAddress internal;
    return *record.getSv(record.getSvId(name, internal, true), internal);
}

// A main speaker must also match in type. A sub's type holds the chosen output format, such as
// Stereo, which says nothing about the cabinet and is not compared.
bool speakerMatchesCabinet(const Speaker& speaker, const CabinetInfo& cabinet)
{
    if (speaker.brand != cabinet.brand || speaker.series != cabinet.series || speaker.model != cabinet.model
        || speaker.usage != cabinet.usage)
        return false;
    return (speaker.role == "Main" && speaker.type == cabinet.type) || speaker.role == "Sub";
}

// A cabinet input the layout addresses; a tuning with fewer inputs cannot serve it.
CabinetInput& inputAt(Cabinet& cabinet, std::size_t index)
{
    if (index >= cabinet.inputs.size())
        throw Kst::KstException("Speaker tuning error! - " + std::string(cabinet.model) + " has no input "
                                + std::to_string(index + 1));
    return cabinet.inputs[index];
}

// Level difference by load in dB, 3 per halving: 2 ohms count 6, 4 ohms 3, anything else 0. The
// cabinet must have at least one input.
int impedanceWeight(const Cabinet& cabinet)
{
    const float impedance = cabinet.inputs.front().impedance;
    if (impedance == 2)
        return 6;
    if (impedance == 4)
        return 3;
    return 0;
}

// The data entry of the amplifier's chosen sensitivity and level.
const AmpData* chosenAmpData(const Amp& amp, const AmplifierData& data)
{
    // K-Lume amplifiers are told apart by their maximum analog input; the stored sensitivity
    // choice holds that text for them.
    const bool kLume = data.series == "K-Lume";
    for (const AmpSpecs& specs : data.specifications) {
        const Kst::OxaString& key = kLume ? specs.maxAnalogInput : specs.sensitivity;
        // A single specification is taken whatever the sensitivity choice says; with several, the
        // texts must be equal.
        if (data.specifications.size() != 1 && key != amp.sensitivity)
            continue;
        for (const AmpData& entry : specs.data) {
            if (entry.selection == amp.level)
                return &entry;
        }
    }
    // No entry for this level: ampGain and ampMaxInput each put a default in its place.
    return nullptr;
}

// Six decimals with the trailing zeros and point cut, whatever the locale.
std::string numberText(double value)
{
    char buffer[Kst::NumberText::BufferSize];
    std::string text(buffer, Kst::NumberText::printFixed(buffer, value, 6));
    // "1.500000" becomes "1.5" and "3.000000" becomes "3". Zeros are cut only behind a point, or
    // "100" would end up as "1".
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    // A tiny negative value is rounded to "-0.000000" and cut to "-0", which is written as plain
    // zero.
    return text == "-0" ? "0" : text;
}

// Brand, series and model of a summary read from a choice; "Custom" for a
// text that is no summary.
template <class Target, class Summary>
void takeIdentity(Target& target, const std::string& text)
{
    Summary summary;
    const bool read = summary.fromXml(text);
    target.brand = read ? summary.brand : Kst::OxaString(CustomName);
    target.series = read ? summary.series : Kst::OxaString(CustomName);
    target.model = read ? summary.model : Kst::OxaString(CustomName);
}

std::string firstModel(const std::vector<Cabinet>& cabinets)
{
    return cabinets.empty() ? std::string() : std::string(cabinets.front().model);
}

std::string digits(int number)
{
    return std::to_string(number);
}

} // namespace

SpeakerSystemBuilder::SpeakerSystemBuilder(WizardContext& context, AmplifierChoices& amplifiers,
                                           ChoiceConfiguration& configuration)
    : m_context(context)
    , m_amplifiers(amplifiers)
    , m_configuration(configuration)
{
    // Defaults until a build reads the choices: the first slot is a two-way main with a stereo
    // sub, both in use, and the other slots are passive and unused.
    mainSpeakers.fill(makeSpeaker("Passive", "Main", "No"));
    subSpeakers.fill(makeSpeaker("Stereo", "Sub", "No"));
    mainSpeakers[0] = makeSpeaker("2Way", "Main", "Yes");
    subSpeakers[0] = makeSpeaker("Stereo", "Sub", "Yes");
    groups.fill(OutputGroup(0, 0, 0, 1, 1, 1, 1, 1, 0, 0));
    groups[0] = OutputGroup(2, 1, 6, 1, 2, 2, 2, 2, 2, 2);
    for (Amp& amp : amps) {
        amp.brand = CustomName;
        amp.series = CustomName;
        amp.model = CustomName;
        amp.level = "0";
    }
}

SpeakerSystemBuilder::~SpeakerSystemBuilder() = default;

// Without a choice record the text keeps what the caller had in it, so it also serves as the
// default.
void SpeakerSystemBuilder::getChoice(const std::string& name, std::string& text)
{
    WizardChoiceRecord& choices = m_context.choices();
    if (choices.exists())
        text = svSettingText(choices.sv(name), Kst::InternalAddress());
}

void SpeakerSystemBuilder::setChoice(const std::string& name, const std::string& text)
{
    m_context.choices().setText(name, text);
}

// Resets the choices, then picks a first speaker and amplifier from the library so that the wizard
// starts with a usable pair. Defaults are set first, as the picks below replace some of them.
bool SpeakerSystemBuilder::setDefaultChoices()
{
    setChoice("WizardHasStartedAtLeastOnce", "No");
    m_context.choices().setDefaults();
    WizardInfo& library = m_context.library();
    library.loadLibrary();

    const auto chooseSpeaker = [this](const std::string& xml) {
        setChoice("MainSpeaker", xml);
        for (int monitor = 1; monitor <= 6; ++monitor)
            setChoice("Monitor" + digits(monitor) + "Speaker", xml);
    };
    const auto chooseAmplifier = [this](const std::string& xml) {
        for (int output = 1; output <= 6; ++output)
            setChoice("Output" + digits(output) + "Amp", xml);
    };
    bool powered = false;
    // The first passive cabinet ends the search. A powered one is taken only if its built-in
    // amplifier is found under the same brand, series and model; otherwise the next cabinet is
    // tried.
    for (const auto& cabinet : library.mainCabinetXml()) {
        if (!cabinet.first.powered) {
            chooseSpeaker(cabinet.second);
            break;
        }
        AmplifierInfo key;
        key.brand = cabinet.first.brand;
        key.series = cabinet.first.series;
        key.model = cabinet.first.model;
        const auto amplifier = library.poweredSpeakerXml().find(key);
        if (amplifier != library.poweredSpeakerXml().end()) {
            chooseSpeaker(cabinet.second);
            chooseAmplifier(amplifier->second);
            powered = true;
            break;
        }
    }
    // A passive speaker needs an amplifier of its own, so all six outputs get the first one in the
    // list. With an empty list their choices stay as they were.
    if (!powered && !library.amplifierList().empty())
        chooseAmplifier(library.amplifierList().front());
    // Sensitivities for all outputs come before the levels, because the levels on offer belong to
    // a sensitivity's data.
    for (int output = 1; output <= 6; ++output)
        m_amplifiers.setupAmpSensitivityChoices("Output" + digits(output) + "Amp", true);
    for (int output = 1; output <= 6; ++output)
        m_amplifiers.setupAmpLevelChoices("Output" + digits(output) + "Amp", true);
    return true;
}

// Builds in a separate trial object, so the systems held here stay untouched. Context and
// configuration are shared, though: the status text and the configuration built from the choices
// are the real ones. A failure shows in the error value, not in the return value.
bool SpeakerSystemBuilder::checkSystem()
{
    m_context.library().loadLibrary();
    SpeakerSystemBuilder trial(m_context, m_amplifiers, m_configuration);
    if (!trial.build())
        m_context.machine().UpdateError(CMoravexWizardState::eError::Yes);
    return true;
}

// Turns any standard exception of the build into a status text and false. Groups handled before
// the failure stay filled, so the arrays must not be applied after false. The library must be
// loaded beforehand, as the search only goes through its list of tunings.
bool SpeakerSystemBuilder::build()
{
    try {
        buildGroups();
        return true;
    } catch (const std::exception& error) {
        m_context.setWizardStatus(error.what());
        return false;
    }
}

// The choices are stored only after the chain was written. An exception from apply is not caught
// here: it goes to the caller and nothing is stored.
void SpeakerSystemBuilder::buildAndApply()
{
    if (build()) {
        apply();
        m_context.choices().store();
    } else {
        m_context.machine().UpdateError(CMoravexWizardState::eError::Yes);
    }
}

// Runs a full build to learn the impedance and so replaces the systems held here. A failed build
// gives 0; a first group without a sub tuning throws.
float SpeakerSystemBuilder::getSubImpedance()
{
    if (!build())
        return 0;
    if (subCabinets[0].inputs.empty())
        throw Kst::KstException("Error! getSubImpedance() - No Sub Tuning Available");
    return subCabinets[0].inputs.front().impedance;
}

// Fills the groups in order. Each starts at the output after the previous group's last one, so
// they can't be built out of order.
void SpeakerSystemBuilder::buildGroups()
{
    int code = 0;
    m_configuration.buildConfigFromChoices(code);
    crossoverCode = code;
    std::string text;
    // A code other than 0 means there is a PA system, which takes group 0. With 0 the first
    // monitor takes that place.
    if (crossoverCode != 0) {
        Speaker& main = mainSpeakers[0];
        Speaker& sub = subSpeakers[0];
        main.inUse = "Yes";
        readSpeaker(main, "MainSpeaker");
        getChoice("MainSpeakerMode", text);
        main.type = text;
        getChoice("MainSpeakerUsage", text);
        main.usage = text;
        readSpeaker(sub, "SubSpeaker");
        getChoice("WizardSubOutputFormat", text);
        sub.type = text;
        getChoice("SubSpeakerUsage", text);
        sub.usage = text;
        getChoice("UsingSubSpeaker", text);
        sub.inUse = text;
        computeGroupLayout(0);
        // One file that holds both main and sub is preferred. Only with a sub in use may the two
        // come from different files.
        if (!findSystemTuning(0)) {
            const bool withSub = sub.inUse != "No";
            if (!withSub)
                throw MissingSpeakerTuningException(main, sub, false);
            // Main and sub from different systems: each from a file of its own.
            if (!findMainTuning(0) || !findSubTuning(0))
                throw MissingSpeakerTuningException(main, sub, true);
        }
    } else {
        getChoice("Monitor1InUse", text);
        mainSpeakers[0].inUse = text;
        if (text == "No")
            throw Kst::KstException("Error! No PA System specified and no monitor system specified.");
        setUpMonitorGroup(0, 1);
    }
    // The order matters: gain matching needs the amplifiers and the freshly loaded cabinets.
    // Loading also replaces the gains, so a repeated build does not add its corrections twice.
    readOutputAmps(0);
    loadGroupCabinets(0);
    matchAmplifierGains(0);
    groupCount = 1;

    for (std::size_t group = 1; group < MaxGroups; ++group) {
        const OutputGroup& previous = groups[group - 1];
        // First output plus count is the next free output. With outputs 1 to 6 taken it is 7, and
        // on a six-output device no further monitor fits.
        if (previous.firstOutput + previous.outputCount > static_cast<int>(OutputCount))
            break;
        // With a PA system group 1 is monitor 1; without one, group 0 was monitor 1 and group 1 is
        // monitor 2.
        const int monitor = static_cast<int>(crossoverCode != 0 ? group : group + 1);
        getChoice("Monitor" + digits(monitor) + "InUse", text);
        mainSpeakers[group].inUse = text;
        // The first unused monitor ends the build, so monitors have to be chosen without gaps.
        if (text == "No")
            break;
        setUpMonitorGroup(group, monitor);
        readOutputAmps(group);
        loadGroupCabinets(group);
        matchAmplifierGains(group);
        // Counted only when complete, so apply never reaches a half-filled group.
        ++groupCount;
    }
}

// Takes over brand, series and model only; callers set type and usage from their own choices
// afterwards.
void SpeakerSystemBuilder::readSpeaker(Speaker& speaker, const std::string& choice)
{
    std::string text;
    getChoice(choice, text);
    takeIdentity<Speaker, CabinetInfo>(speaker, text);
}

void SpeakerSystemBuilder::setUpMonitorGroup(std::size_t group, int monitor)
{
    const std::string prefix = "Monitor" + digits(monitor);
    Speaker& main = mainSpeakers[group];
    readSpeaker(main, prefix + "Speaker");
    std::string text;
    getChoice(prefix + "SpeakerMode", text);
    main.type = text;
    getChoice(prefix + "SpeakerUsage", text);
    main.usage = text;
    // Must be set before the layout and the tuning search, as both read it to decide whether a sub
    // belongs to the group.
    subSpeakers[group].inUse = "No";
    computeGroupLayout(group);
    if (!findSystemTuning(group))
        throw MissingSpeakerTuningException(main, subSpeakers[group], false);
}

// Works out how many outputs the group takes, where they start and how far apart its bands lie.
// Speaker mode and sub usage have to be set before.
void SpeakerSystemBuilder::computeGroupLayout(std::size_t group)
{
    OutputGroup& layout = groups[group];
    const bool withSub = subSpeakers[group].inUse != "No";
    const Kst::OxaString& mode = mainSpeakers[group].type;
    // A two-way main with a sub has 2 - 1 + 1 = 2 crossover points. An unknown mode gives 0 and
    // leaves the former ways and points in place.
    const int ways = mode == "Passive" ? 1 : mode == "2Way" ? 2 : mode == "3Way" ? 3 : 0;
    if (ways != 0) {
        layout.ways = static_cast<std::uint8_t>(ways);
        layout.crossoverPoints = ways - 1 + (withSub ? 1 : 0);
        layout.subUsed = withSub ? 1 : 0;
    }
    if (group == 0 && crossoverCode != 0) {
        // Reads one decimal digit of the code. 22211 gives two inputs, two mains, two ways, sub
        // format 1 and one sub, hence 2 * 2 + 1 = 5 outputs and a stride of 2.
        const auto digit = [this](int place) { return static_cast<std::uint8_t>(crossoverCode / place % 10); };
        layout.inputFormat = digit(10000);
        layout.mainCount = digit(1000);
        layout.ways = digit(100);
        layout.subFormat = digit(10);
        layout.subCount = digit(1);
    } else {
        // A monitor has one input and one cabinet without a sub, so a passive one takes one output
        // and a two-way one takes two.
        layout.inputFormat = 1;
        layout.mainCount = 1;
        layout.subFormat = 0;
        layout.subCount = 0;
    }
    layout.outputCount = static_cast<std::uint8_t>(layout.mainCount * layout.ways + layout.subCount);
    layout.stride = std::max(layout.inputFormat, layout.mainCount);
    if (group == 0) {
        layout.firstOutput = 1;
    } else {
        const OutputGroup& previous = groups[group - 1];
        // Outputs count from 1: after a group that starts at 1 with five outputs, the next starts
        // at 6.
        layout.firstOutput = static_cast<std::uint8_t>(previous.firstOutput + previous.outputCount);
    }
}

// Looks for one file that covers the whole group; the first match wins. A file for main and sub
// has the main as its first cabinet and the sub as its second. Without a sub only files with
// exactly one cabinet count.
bool SpeakerSystemBuilder::findSystemTuning(std::size_t group)
{
    const Speaker& main = mainSpeakers[group];
    const Speaker& sub = subSpeakers[group];
    const bool withSub = sub.inUse != "No";
    if (withSub && (main.brand != sub.brand || main.series != sub.series))
        return false;
    for (const SpeakerTuningInfo& tuning : m_context.library().speakerTunings()) {
        const std::vector<CabinetInfo>& cabinets = tuning.cabinets;
        const bool found =
            withSub ? tuning.cabinetCount >= 2 && cabinets.size() >= 2 && speakerMatchesCabinet(main, cabinets[0])
                          && speakerMatchesCabinet(sub, cabinets[1])
                    : tuning.cabinetCount == 1 && !cabinets.empty() && speakerMatchesCabinet(main, cabinets[0]);
        if (found) {
            mainTuningFiles[group] = tuning.filePath;
            // Set even without a sub, since loadGroupCabinets loads both paths, and equal paths
            // tell it that nothing has to be merged.
            subTuningFiles[group] = tuning.filePath;
            return true;
        }
    }
    return false;
}

// Accepts only files that hold a sub as well: mergeSubCabinet starts from the main file's own sub
// and its level.
bool SpeakerSystemBuilder::findMainTuning(std::size_t group)
{
    for (const SpeakerTuningInfo& tuning : m_context.library().speakerTunings()) {
        if (tuning.cabinetCount >= 2 && !tuning.cabinets.empty()
            && speakerMatchesCabinet(mainSpeakers[group], tuning.cabinets[0])) {
            mainTuningFiles[group] = tuning.filePath;
            return true;
        }
    }
    return false;
}

// Looks at the second cabinet, the sub's place in a file. The main cabinet of that file may be
// another product.
bool SpeakerSystemBuilder::findSubTuning(std::size_t group)
{
    if (subSpeakers[group].inUse == "No")
        return false;
    for (const SpeakerTuningInfo& tuning : m_context.library().speakerTunings()) {
        if (tuning.cabinetCount >= 2 && tuning.cabinets.size() >= 2
            && speakerMatchesCabinet(subSpeakers[group], tuning.cabinets[1])) {
            subTuningFiles[group] = tuning.filePath;
            return true;
        }
    }
    return false;
}

// Loads the main's and the sub's file and keeps one main and one sub cabinet for the group. Any
// failure while loading is reported as a corrupt tuning of the speaker concerned.
void SpeakerSystemBuilder::loadGroupCabinets(std::size_t group)
{
    const WizardInfo& library = m_context.library();
    const auto load = [&library](const std::string& path, const Speaker& speaker, Cabinet& first, Cabinet& second) {
        SpeakerTuning tuning;
        try {
            library.loadSpeakerTuning(tuning, path);
        } catch (const std::exception&) {
            throw CorruptSpeakerTuningException(speaker);
        }
        if (tuning.cabinets.empty())
            throw Kst::KstException("Speaker tuning error!");
        first = tuning.cabinets[0];
        // A file with one cabinet leaves the second without inputs; later steps recognise a
        // missing sub by that.
        second = tuning.cabinets.size() > 1 ? tuning.cabinets[1] : Cabinet();
    };
    Cabinet a, b, c, d;
    load(mainTuningFiles[group], mainSpeakers[group], a, b);
    load(subTuningFiles[group], subSpeakers[group], c, d);
    const OutputGroup& layout = groups[group];
    // Two different files mean that main and sub come from different systems, so the chosen sub
    // has to be worked into the main's system.
    if (layout.crossoverPoints >= 1 && layout.crossoverPoints <= 3 && layout.subUsed
        && mainTuningFiles[group] != subTuningFiles[group])
        mergeSubCabinet(a, b, c, d);
    mainCabinets[group] = a;
    subCabinets[group] = b;
}

// Here a and b are the main and sub of the main's file, c and d those of the sub's file. The
// chosen sub's data goes into b, while b's gain stays as the starting point because it was set to
// suit this main.
void SpeakerSystemBuilder::mergeSubCabinet(Cabinet& a, Cabinet& b, const Cabinet& c, const Cabinet& d)
{
    if (a.inputs.empty() || b.inputs.empty() || c.inputs.empty() || d.inputs.empty())
        throw SpeakerTuningException();
    // The main's lowest band gets the high-pass the sub's own system uses.
    a.inputs.back().highPass = c.inputs.back().highPass;
    CabinetInput& subInput = b.inputs.front();
    const CabinetInput& other = d.inputs.front();
    subInput.highPass = other.highPass;
    subInput.lowPass = other.lowPass;
    // The main file's level for its sub, moved to the other sub's sensitivity and load.
    if (b.model != CustomName && d.model != CustomName) {
        // Has to run before sensitivity, impedance and model are overwritten below. If the file's
        // sub has 100 dB at 4 ohms and the chosen one 97 dB at 8 ohms, the gain rises by 3 for
        // sensitivity and 3 for the load, 6 dB in all.
        subInput.gainLevel += subInput.sensitivity - other.sensitivity;
        subInput.gainLevel += static_cast<float>(impedanceWeight(b) - impedanceWeight(d));
    }
    subInput.filters = other.filters;
    subInput.delay = other.delay;
    subInput.polarity = other.polarity;
    subInput.type = other.type;
    subInput.impedance = other.impedance;
    subInput.sensitivity = other.sensitivity;
    b.sourceProduct = d.sourceProduct;
    b.targetProduct = d.targetProduct;
    b.brand = d.brand;
    b.series = d.series;
    b.model = d.model;
    b.driverCount = d.driverCount;
    b.inputCount = d.inputCount;
    b.powered = d.powered;
    b.locked = d.locked;
    b.type = d.type;
}

// Slots count from 0, the message from 1. As the index is unsigned, a negative value turns into a
// large one and is caught as well.
Amp& SpeakerSystemBuilder::ampAt(std::size_t k)
{
    if (k >= OutputCount)
        throw Kst::KstException("No amplifier for output " + digits(static_cast<int>(k) + 1));
    return amps[k];
}

// Reads the amplifier choices of the group's outputs, output 1 into slot 0. Level and sensitivity
// stay texts, because they are the keys for finding the amplifier's data entry.
void SpeakerSystemBuilder::readOutputAmps(std::size_t group)
{
    const OutputGroup& layout = groups[group];
    for (int output = layout.firstOutput; output < layout.firstOutput + layout.outputCount; ++output) {
        const std::string name = "Output" + digits(output) + "Amp";
        std::string text;
        // Read first: an output past the sixth has no choice and fails here.
        getChoice(name, text);
        Amp& amp = ampAt(static_cast<std::size_t>(output - 1));
        takeIdentity<Amp, AmplifierInfo>(amp, text);
        getChoice(name + "Level", text);
        amp.level = text;
        getChoice(name + "Sensitivity", text);
        amp.sensitivity = text;
        getChoice(name + "BridgeMode", text);
        // Any answer but "Yes" counts as not bridged.
        amp.bridged = text == "Yes";
    }
}

// Tuning gains assume bands driven with equal amplifier gain. This loads the data of the group's
// amplifiers and makes up for the differences in the cabinets' input gains.
void SpeakerSystemBuilder::matchAmplifierGains(std::size_t group)
{
    const OutputGroup& layout = groups[group];
    WizardInfo& library = m_context.library();
    const std::size_t first = static_cast<std::size_t>(layout.firstOutput - 1);
    for (std::size_t i = first; i < first + layout.outputCount; ++i) {
        const Amp& amp = ampAt(i);
        AmplifierInfo& info = ampInfos[i];
        info.brand = amp.brand;
        info.series = amp.series;
        info.model = amp.model;
        try {
            library.loadAmplifierData(info);
        } catch (const Kst::KstException&) {
            throw MissingAmplifierDataException(amp);
        }
        const auto loaded = library.loadedAmplifierData().find(info);
        if (loaded != library.loadedAmplifierData().end())
            ampData[i] = loaded->second;
    }

    const std::size_t f = first;
    const std::size_t s = layout.stride;
    // A custom amplifier has no known gain; if either side of a comparison is custom, the band is
    // left alone.
    const auto known = [this](std::size_t k) { return ampAt(k).model != CustomName; };
    const auto gain = [this](std::size_t k) { return ampGain(ampAt(k), ampData[k]); };
    // Each band is referred to the amplifier of the second band.
    const auto correct = [&](Cabinet& cabinet, std::size_t input, std::size_t reference, std::size_t band) {
        // With 32 dB on the reference and 26 dB on this band, the band is raised by 6 dB.
        if (known(reference) && known(band))
            inputAt(cabinet, input).gainLevel += gain(reference) - gain(band);
    };
    Cabinet& main = mainCabinets[group];
    Cabinet& sub = subCabinets[group];
    const bool withSub = layout.subUsed != 0;
    // Bands lie one stride apart. For a stereo two-way system with sub, f is 0 and s is 2: the
    // bands start at slots 0, 2 and 4, and the amplifier in slot 2 is the reference.
    switch (layout.crossoverPoints) {
    case 1:
        // A passive main with a sub has no second main band, so the main's amplifier is the
        // reference and only the sub is moved.
        if (withSub)
            correct(sub, 0, f, f + s);
        else
            correct(main, 0, f + s, f);
        break;
    case 2:
        correct(main, 0, f + s, f);
        if (withSub)
            correct(sub, 0, f + s, f + 2 * s);
        else
            correct(main, 2, f + s, f + 2 * s);
        break;
    case 3:
        correct(main, 0, f + s, f);
        correct(main, 2, f + s, f + 2 * s);
        correct(sub, 0, f + s, f + 3 * s);
        break;
    default:
        break;
    }
    // Bridging doubles the output voltage, which is 6 dB, so the sub's gain comes down by as much.
    // The sub's first amplifier decides: with two crossover points and a stride of 2 it is slot f
    // + 4.
    if (withSub && layout.crossoverPoints >= 1 && layout.crossoverPoints <= 3
        && ampAt(f + static_cast<std::size_t>(layout.crossoverPoints) * s).bridged)
        inputAt(sub, 0).gainLevel -= 6;
}

// Counts as 0 dB when the chosen level has no data entry.
float SpeakerSystemBuilder::ampGain(const Amp& amp, const AmplifierData& data)
{
    const AmpData* entry = chosenAmpData(amp, data);
    return entry ? entry->gain : 0.0f;
}

// Without a data entry 20 is assumed, which setOutputGain can set exactly.
float SpeakerSystemBuilder::ampMaxInput(const Amp& amp, const AmplifierData& data)
{
    const AmpData* entry = chosenAmpData(amp, data);
    return entry ? entry->maxInput : 20.0f;
}

// ----- writing the built systems into the signal chain

void SpeakerSystemBuilder::autoNamePreset(int groupCount, int crossoverCode, const std::vector<Cabinet>& mainCabinets,
                                          const std::vector<Cabinet>& subCabinets)
{
    // The name is only a convenience, so a failure while making it must not undo a chain already
    // written.
    WizardContext::swallowFailures("preset naming", [&] {
        const Kst::InternalAddress internal;
        if (svSettingText(m_context.sv(WizardSvIds::SetupAutoNamingId), internal) != "On")
            return;
        std::string name;
        // The PA system counts as a group, so the monitors are one fewer: three groups give " + 2
        // Monitors". Without a PA system each group is a monitor.
        if (crossoverCode != 0) {
            name = MoravexConfigBuilder::instance().wizardCrossoverLabel(crossoverCode, firstModel(mainCabinets),
                                                                         firstModel(subCabinets));
            if (groupCount > 2)
                name += " + " + std::to_string(groupCount - 1) + " Monitors";
            else if (groupCount == 2)
                name += " + Monitor";
        } else if (groupCount > 1) {
            name = std::to_string(groupCount) + " Monitors";
        } else if (groupCount == 1) {
            name = "1 Monitor";
        }
        m_context.config().setPresetName(name);
    });
}

// Writes the systems of the last successful build. The EQ types are handed to the configuration
// before the reconfiguration, and the values are written after it, into the chain it has set up.
bool SpeakerSystemBuilder::apply()
{
    for (std::size_t group = 0; group < groupCount; ++group) {
        // Checked before applyReconfig, so a group without tuning throws while the chain still has
        // its old layout.
        if (mainCabinets[group].inputs.empty())
            throw Kst::KstException("Speaker tuning error! - Speaker Tuning not available");
        setGroupPeqTypes(group);
    }
    m_configuration.applyReconfig();
    for (std::size_t group = 0; group < groupCount; ++group)
        writeGroup(group);
    autoNamePreset(groupCount, crossoverCode, std::vector<Cabinet>(mainCabinets.begin(), mainCabinets.end()),
                   std::vector<Cabinet>(subCabinets.begin(), subCabinets.end()));
    return true;
}

// Sets the type on the first output of each band. After the last band the running number has
// reached the sub's first output.
void SpeakerSystemBuilder::setGroupPeqTypes(std::size_t group)
{
    const auto kind = [](const Cabinet& cabinet) { return cabinet.sourceProduct == "SonabrickNd+" ? 1 : 2; };
    const OutputGroup& layout = groups[group];
    int output = layout.firstOutput;
    for (int band = 0; band < layout.ways; ++band) {
        m_configuration.setOutputPeqType(output, kind(mainCabinets[group]));
        output += layout.stride;
    }
    if (layout.subCount != 0)
        m_configuration.setOutputPeqType(output, kind(subCabinets[group]));
}

void SpeakerSystemBuilder::writeGroup(std::size_t group)
{
    const OutputGroup& layout = groups[group];
    // The crossover is named after the group's first output; a group starting at output 3 uses
    // CrossoverIIR3.
    int output = layout.firstOutput == 0 ? 1 : layout.firstOutput;
    const std::string crossover = "CrossoverIIR" + digits(output);
    // The chain takes the values without reacting to each one.
    Kst::OxaObject& preset = *m_context.device()->getNode().getVDByName("Preset", Kst::InternalAddress(), true);
    // Holds until the method ends, also when a missing input or sub tuning throws.
    const Kst::ActiveGuard inactive(preset, false);
    // Bands count from 1 in the chain's names and from 0 in the cabinet's inputs, and each moves
    // on by one stride of outputs.
    for (int band = 1; band <= layout.ways; ++band) {
        writeBand(inputAt(mainCabinets[group], static_cast<std::size_t>(band - 1)), crossover,
                  "Band_" + digits(band) + "_", output, static_cast<std::size_t>(output - 1), layout.stride);
        output += layout.stride;
    }
    // The loop has left the output number just behind the main bands, which is where the sub
    // begins.
    if (layout.subUsed) {
        if (subCabinets[group].inputs.empty())
            throw Kst::KstException("Speaker tuning error! - Sub Speaker Tuning not available");
        writeBand(subCabinets[group].inputs.front(), crossover, "Sub_", output, static_cast<std::size_t>(output - 1),
                  layout.subCount);
    }
}

// Writes one band's complete processing. Crossover values carry the band's name, while EQ, delay
// and limiter belong to the band's first output; the output gain is set on each of the outputCount
// outputs.
void SpeakerSystemBuilder::writeBand(const CabinetInput& input, const std::string& crossover, const std::string& band,
                                     int output, std::size_t ampIndex, int outputCount)
{
    const std::string n = digits(output);
    const std::string peq = "PEQOut" + n;
    const std::string delay = "DelayOut" + n;
    const std::string limiter = "Limiter" + n;
    const Amp& amp = ampAt(ampIndex);

    if (input.highPass.enabled) {
        sendSetLine(crossover, band + "HPFrequency", input.highPass.frequency);
        sendSetLine(crossover, band + "HPType", input.highPass.shape);
    } else {
        // A filter that is off gets a corner outside the audible range, 15.9 Hz below or 21 kHz
        // above, so that no earlier corner stays in the chain.
        sendSetLine(crossover, band + "HPFrequency", "15.9Hz");
        sendSetLine(crossover, band + "HPType", "LR 48");
    }
    if (input.lowPass.enabled) {
        sendSetLine(crossover, band + "LPFrequency", input.lowPass.frequency);
        sendSetLine(crossover, band + "LPType", input.lowPass.shape);
    } else {
        sendSetLine(crossover, band + "LPFrequency", "21kHz");
        sendSetLine(crossover, band + "LPType", "LR 48");
    }
    sendSetLine(crossover, band + "Gain", input.gainLevel);
    sendSetLine(crossover, band + "Polarity", input.polarity);

    // Off to begin with; the first filter found turns it on, so a band without filters ends up
    // with the EQ off.
    sendSetLine(peq, "ParametricEQ", "Off");
    for (std::size_t k = 1; k <= 8; ++k) {
        const std::string prefix = "Band_" + std::to_string(k) + "_";
        if (k <= input.filters.size()) {
            const InputFilter& filter = input.filters[k - 1];
            sendSetLine(peq, "ParametricEQ", "On");
            sendSetLine(peq, prefix + "Type", filter.type);
            sendSetLine(peq, prefix + "Frequency", filter.frequency);
            sendSetLine(peq, prefix + "Gain", filter.gain);
            sendSetLine(peq, prefix + "Q", filter.q);
            sendSetLine(peq, prefix + "Slope", filter.slope);
        } else {
            // Unused bands are set to a flat 0 dB bell, or filters of an earlier tuning would
            // remain in them.
            sendSetLine(peq, prefix + "Type", "Bell");
            sendSetLine(peq, prefix + "Frequency", "1kHz");
            sendSetLine(peq, prefix + "Gain", "0dB");
            sendSetLine(peq, prefix + "Q", 1);
            sendSetLine(peq, prefix + "Slope", 3);
        }
    }

    if (input.delay > 0) {
        sendSetLine(delay, "Delay", "On");
        sendSetLine(delay, "Amount", numberText(input.delay) + " ms");
    } else {
        // The amount is cleared as well, so no old delay comes back if it is switched on later.
        sendSetLine(delay, "Delay", "Off");
        sendSetLine(delay, "Amount", "0.0 ms");
    }

    const int first = static_cast<int>(ampIndex);
    // Nothing is known about a custom amplifier's input limit, so the limiter stays off and the
    // outputs get the 12 dBu step.
    if (amp.model == CustomName) {
        sendSetLine(limiter, "Limiter", "Off");
        sendSetLine(limiter, "OverEasy", "Off");
        sendSetLine(limiter, "Threshold", "0.0dB");
        for (int o = first; o < first + outputCount; ++o)
            setOutputGain(o, 12);
    } else {
        sendSetLine(limiter, "Limiter", "On");
        sendSetLine(limiter, "OverEasy", "Off");
        const float maxInput = ampMaxInput(amp, ampData[ampIndex]);
        // Starting at the input limit keeps the threshold at 0 should there be no output to set.
        float step = maxInput;
        for (int o = first; o < first + outputCount; ++o)
            step = setOutputGain(o, maxInput);
        // Only an amplifier that clips below the lowest output level needs the limiter lowered.
        const float threshold = step > maxInput ? maxInput - step : 0.0f;
        // With a limit of 3 dBu the lowest step of 4 is still too high, giving a threshold of -1
        // dB. With 18 dBu the step is 17 and the threshold stays 0.
        sendSetLine(limiter, "Threshold", numberText(threshold) + "dB");
    }
    sendSetLine(limiter, "PeakStopPlus", "On");
    sendSetLine(limiter, "Auto", "On");
    sendSetLine(limiter, "OvershootDb", "2.0dB");
}

// Sets the highest output level that does not exceed the amplifier's input limit and returns it.
// The output index counts from 0.
float SpeakerSystemBuilder::setOutputGain(int output, float maxInput)
{
    if (output < 0 || output >= static_cast<int>(OutputCount))
        throw Kst::KstException("Output index " + digits(output) + " out of range");
    static const float steps[] = {8, 12, 14, 17, 20, 22};
    float level = 4;
    // The steps rise, so the last one that fits wins: 18 gives 17, 20 gives 20, and anything below
    // 8 keeps the lowest level of 4.
    for (const float step : steps) {
        if (maxInput >= step)
            level = step;
    }
    Kst::OxaObject* settings = findObject(&m_context.node(), "Settings");
    if (!settings)
        return 12;
    // Setting names count outputs from 1.
    const std::string name = "Output" + digits(output + 1) + "Gain";
    try {
        choiceSv(*settings, name).setValueString("+" + numberText(level) + " dBu", Kst::InternalAddress(), true);
    } catch (const std::exception& error) {
        // A refused value is only logged; the intended level is still returned for the limiter's
        // threshold.
        std::cout << "Wizard settings skipped Settings " << name << ": " << error.what() << std::endl;
    }
    return level;
}

// Writes one value by object and setting name. The preset is looked up again for each write, so no
// pointer into the chain is kept between calls.
void SpeakerSystemBuilder::sendSetLine(const std::string& object, const std::string& sv, const std::string& text)
{
    try {
        const Kst::InternalAddress internal;
        Kst::OxaObject& preset = *m_context.device()->getNode().getVDByName("Preset", internal, true);
        Kst::OxaObject* target = findObject(&preset, object);
        // Thrown inside the try block, so a missing object is logged like a refused value and does
        // not stop the caller.
        if (!target)
            throw Kst::BadObjectException(object);
        choiceSv(*target, sv).setValueString(text, internal, true);
    } catch (const std::exception& error) {
        // One value the chain lacks or refuses leaves the others to write.
        std::cout << "Wizard settings skipped " << object << " " << sv << ": " << error.what() << std::endl;
    }
}

// Numbers are sent as text without a unit: 3 goes out as "3" and 0.5 as "0.5".
void SpeakerSystemBuilder::sendSetLine(const std::string& object, const std::string& sv, double number)
{
    sendSetLine(object, sv, numberText(number));
}
