// Where the chosen systems sit on the six outputs: main outputs by way, then
// subs, then monitors. Every answer is read afresh from the choice record.

#include "wizard/zelMoravexWizard.h"

#include "config/BuilderItems.h"
#include "config/MoravexConfigBuilder.h"

#include <array>
#include <map>

namespace {

// Outputs per format of the main speakers or the subs; 0 for another text.
int formatCount(const std::string& format)
{
    static const std::map<std::string, int> counts = {
        {"Mono", 1}, {"MonoX2", 2}, {"MonoX3", 3}, {"Stereo", 2}, {"LCR", 3}};
    // The match is exact, including case, so "mono" counts as another text and gives 0.
    const auto found = counts.find(format);
    return found == counts.end() ? 0 : found->second;
}

} // namespace

// Turns a failed lookup into an empty text, so callers need no error handling. A missing answer
// therefore fails each comparison: a missing speaker mode reads as one way, and a missing
// UsingSubSpeaker is not "No".
std::string zelMoravexWizard::choiceText(const std::string& name)
{
    std::string text;
    try {
        m_speakerSystemBuilder.getChoice(name, text);
    } catch (const std::exception&) {
        text.clear();
    }
    return text;
}

// Does not throw, so the caller runs on and has to return a usable fallback itself. The text is
// stored before the flag, so it is in place when the error is raised.
void zelMoravexWizard::reportFlowError(const std::string& text)
{
    setWizardStatus(text);
    UpdateError(eError::Yes);
}

// An unknown or missing mode gives 1, so the result stays within 1 to 3 and can be used as a
// factor and, less one, as a column in getWayName.
int zelMoravexWizard::getMainSpeakerWayCount()
{
    const std::string mode = choiceText("MainSpeakerMode");
    if (mode == "2Way")
        return 2;
    if (mode == "3Way")
        return 3;
    return 1;
}

// Zero is a valid result when only stage monitors are set up. An unknown format is an error, and 1
// is returned so that the callers can go on calculating.
int zelMoravexWizard::getMainCabinetCount()
{
    if (choiceText("WizardItemsToSetup") == "Stage Monitors")
        return 0;
    const int count = formatCount(choiceText("WizardPaOutputFormat"));
    if (count == 0) {
        reportFlowError("Error: Invalid main cabinet count.");
        return 1;
    }
    return count;
}

// One output per cabinet and way: LCR with 2Way gives 3 * 2 = 6 and just fits, while Stereo with
// 3Way also gives 6 and MonoX3 with 3Way gives 9, which is reported.
int zelMoravexWizard::getMainOutputCount()
{
    const int count = getMainCabinetCount() * getMainSpeakerWayCount();
    if (count > 6) {
        reportFlowError("Error: Invalid number of outputs.");
        return 1;
    }
    return count;
}

// Unlike the main cabinets, an unknown format quietly means no sub outputs.
int zelMoravexWizard::getSubOutputCount()
{
    if (choiceText("WizardPaSystemInUse") == "No" || choiceText("UsingSubSpeaker") == "No")
        return 0;
    return formatCount(choiceText("WizardSubOutputFormat"));
}

// Mains and subs can each fit and still be too many together: LCR with 2Way takes 6, and a Mono
// sub makes 7, which is reported.
int zelMoravexWizard::getPaOutputCount()
{
    const int count = getMainOutputCount() + getSubOutputCount();
    if (count > 6) {
        reportFlowError("Error: Invalid number of outputs.");
        return 1;
    }
    return count;
}

// All subs together count as one way, so 2Way mains with Stereo subs give 3.
int zelMoravexWizard::getAmpWayCount()
{
    return getMainSpeakerWayCount() + (getSubOutputCount() > 0 ? 1 : 0);
}

bool zelMoravexWizard::isSubAuxFed()
{
    return choiceText("UsingSubSpeaker") != "No" && choiceText("WizardSubsAuxFed") == "Yes";
}

// Takes a zero-based output. With Stereo 2Way mains and a Mono sub, outputs 0 to 3 are main, 4 is
// sub and 5 is monitor, whether or not a monitor is in use.
std::string zelMoravexWizard::getOutputRole(int output)
{
    const int number = output + 1;
    if (number < 1 || number > 6)
        return "Out of Range";
    const int mains = getMainOutputCount();
    if (number <= mains)
        return "main";
    if (number > mains + getSubOutputCount())
        return "monitor";
    return "sub";
}

std::string zelMoravexWizard::getWayName()
{
    // Rows: Way1 to Way4; columns: one, two and three main ways.
    static const std::array<std::array<const char*, 3>, 4> names = {{
        {"main", "high", "high"},
        {"sub", "low", "mid"},
        {"low", "sub", "low"},
        {"sub", "sub", "sub"},
    }};
    // The range check guards the table index below. For 2Way mains, Way1 is high, Way2 is low and
    // Way3 is sub.
    const int way = static_cast<int>(GetAmpSelectWayValue());
    if (way < static_cast<int>(eAmpSelectWay::Way1) || way > static_cast<int>(eAmpSelectWay::Way4))
        return "-Default-";
    return names[static_cast<std::size_t>(way - 1)][static_cast<std::size_t>(getMainSpeakerWayCount() - 1)];
}

// Zero-based, in the order high, mid, low, sub. Stereo 2Way mains put high at 0, low at (2 - 1) *
// 2 = 2 and the subs at 2 * 2 = 4.
int zelMoravexWizard::getWayFirstOutput()
{
    const std::string way = getWayName();
    if (way == "mid")
        return getMainCabinetCount();
    if (way == "low")
        return (getMainSpeakerWayCount() - 1) * getMainCabinetCount();
    if (way == "sub")
        return getMainCabinetCount() * getMainSpeakerWayCount();
    return 0;
}

int zelMoravexWizard::getWayOutputCount()
{
    const std::string way = getWayName();
    if (way == "main" || way == "high" || way == "mid" || way == "low")
        return getMainCabinetCount();
    return getSubOutputCount();
}

// Takes a zero-based output, while the name counts from one: 0 gives "Output1Amp".
std::string zelMoravexWizard::getAmpChoiceName(int output)
{
    if (output < 0 || output > 5) {
        reportFlowError("Error: Amp Name not found.");
        return std::string();
    }
    return "Output" + std::to_string(output + 1) + "Amp";
}

void zelMoravexWizard::setOutputConnectionNames()
{
    // The six name SVs must have consecutive ids, since output 6 is written to 90 + 6 - 1 = 95.
    static constexpr Kst::UWord firstNameId = 90; // WizardXlrOutput1Name
    const auto setName = [this](int output, const std::string& name) {
        setText(static_cast<Kst::UWord>(firstNameId + output - 1), name);
    };
    // All six are emptied first, so an output that gets no name below does not keep one from an
    // earlier layout.
    for (int output = 1; output <= 6; ++output)
        setName(output, std::string());
    const int paOutputs = getPaOutputCount();
    const Json::Value builderConfig = loadedBuilderConfig();

    MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
    const auto session = builder.lockSession();
    // Output n of the crossover item at that row; a row without an item
    // fails with the builder's error.
    const auto outputName = [&builder, &builderConfig](int row, int output) {
        constexpr int column = BuilderItems::kCrossoverColumn;
        builder.itemAt(builderConfig, column, row);
        return builder.crossoverOutputName(builder.itemType(builderConfig, column, row),
                                           builder.crossoverVariantAt(builderConfig, column, row), output);
    };
    const eItemsToSetup items = GetItemsToSetupValue();
    if (items == eItemsToSetup::PaSystem || items == eItemsToSetup::PaSystemAndStageMonitors) {
        for (int output = 1; output <= paOutputs; ++output)
            setName(output, outputName(1, output));
    }
    static const std::map<std::string, std::string> wayNames = {
        {"Mono Full Range", ""}, {"Mono High", " High"}, {"Mono Mid", " Mid"}, {"Mono Low", " Low"}};
    // Counts the outputs already taken, so output next + 1 is the first free one and monitors
    // follow the main system directly.
    int next = paOutputs;
    for (int monitor = 1; monitor <= 6; ++monitor) {
        const std::string prefix = "Monitor" + std::to_string(monitor);
        if (choiceText(prefix + "InUse") != "Yes" || next > 5)
            continue;
        // The stored mode counts from zero: 0 is one way, 1 is two ways.
        const int ways = choiceNumber(prefix + "SpeakerMode") + 1;
        // Fixed before the inner loop moves next on, because all ways of a monitor come from the
        // crossover item at its first output. After two main outputs, a two-way monitor uses row 3
        // and fills outputs 3 and 4; the next one starts at row 5.
        const int row = next + 1;
        for (int way = 1; way <= ways && next < 6; ++way) {
            // A crossover output name that is not in the table gives plain "Monitor", without
            // number or way.
            const auto found = wayNames.find(outputName(row, way));
            setName(next + 1, found == wayNames.end() ? std::string("Monitor")
                                                      : "Monitor " + std::to_string(monitor) + found->second);
            ++next;
        }
    }
}
