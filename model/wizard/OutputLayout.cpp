/*
 * Derives the output layout from the wizard's text choices: cabinets times ways gives the main
 * outputs, the subs follow, and what remains counts as monitor outputs. The way methods build on
 * getWayName, which combines the machine's AmpSelectWay with the number of main ways, so their
 * answers change as soon as that way moves. setOutputConnectionNames applies the same order to the
 * loaded preset, reading its crossover items through the builder and writing the six output names.
 */
#include "wizard/OutputLayout.h"

#include "config/BuilderItems.h"
#include "config/MoravexConfigBuilder.h"
#include "wizard/CMoravexWizardState.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardSvIds.h"

#include <array>
#include <map>

namespace {

// Outputs per format of the main speakers or the subs; 0 for another text.
int formatCount(const std::string& format)
{
    static const std::map<std::string, int> counts = {
        {"Mono", 1}, {"MonoX2", 2}, {"MonoX3", 3}, {"Stereo", 2}, {"LCR", 3}};
    const auto found = counts.find(format);
    return found == counts.end() ? 0 : found->second;
}

} // namespace

OutputLayout::OutputLayout(WizardContext& context)
    : m_context(context)
{
}

int OutputLayout::getMainSpeakerWayCount()
{
    const std::string mode = m_context.choices().text("MainSpeakerMode");
    if (mode == "2Way")
        return 2;
    if (mode == "3Way")
        return 3;
    return 1;
}

// A monitors-only setup has 0 cabinets, which also makes the main output count 0. An unknown
// format is reported and then counted as 1, so callers still get a usable number.
int OutputLayout::getMainCabinetCount()
{
    if (m_context.choices().text("WizardItemsToSetup") == "Stage Monitors")
        return 0;
    const int count = formatCount(m_context.choices().text("WizardPaOutputFormat"));
    if (count == 0) {
        m_context.reportFlowError("Error: Invalid main cabinet count.");
        return 1;
    }
    return count;
}

int OutputLayout::getMainOutputCount()
{
    const int count = getMainCabinetCount() * getMainSpeakerWayCount();
    // Stereo in three ways just fits with 2 * 3 = 6, while LCR in three ways would need 9 and is
    // reported.
    if (count > 6) {
        m_context.reportFlowError("Error: Invalid number of outputs.");
        return 1;
    }
    return count;
}

int OutputLayout::getSubOutputCount()
{
    WizardChoiceRecord& choices = m_context.choices();
    if (choices.text("WizardPaSystemInUse") == "No" || choices.text("UsingSubSpeaker") == "No")
        return 0;
    // An unknown sub format gives 0 here without a flow error, unlike the main format.
    return formatCount(choices.text("WizardSubOutputFormat"));
}

int OutputLayout::getPaOutputCount()
{
    const int count = getMainOutputCount() + getSubOutputCount();
    if (count > 6) {
        m_context.reportFlowError("Error: Invalid number of outputs.");
        return 1;
    }
    return count;
}

// All subs together form one way, however many there are: two-way mains with two subs make 3 ways.
int OutputLayout::getAmpWayCount()
{
    return getMainSpeakerWayCount() + (getSubOutputCount() > 0 ? 1 : 0);
}

bool OutputLayout::isSubAuxFed()
{
    WizardChoiceRecord& choices = m_context.choices();
    return choices.text("UsingSubSpeaker") != "No" && choices.text("WizardSubsAuxFed") == "Yes";
}

// Takes a 0-based index. Stereo two-way mains with a mono sub give "main" for 0 to 3, "sub" for 4
// and "monitor" for 5, even if no monitor uses that output.
std::string OutputLayout::getOutputRole(int output)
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

std::string OutputLayout::getWayName()
{
    using Way = CMoravexWizardState::eAmpSelectWay;
    // Rows: Way1 to Way4; columns: one, two and three main ways.
    static const std::array<std::array<const char*, 3>, 4> names = {{
        {"main", "high", "high"},
        {"sub", "low", "mid"},
        {"low", "sub", "low"},
        {"sub", "sub", "sub"},
    }};
    const int way = static_cast<int>(m_context.machine().GetAmpSelectWayValue());
    if (way < static_cast<int>(Way::Way1) || way > static_cast<int>(Way::Way4))
        return "-Default-";
    // The same way means different bands depending on the mains: Way2 is the sub of a one-way
    // system, the low of a two-way and the mid of a three-way.
    return names[static_cast<std::size_t>(way - 1)][static_cast<std::size_t>(getMainSpeakerWayCount() - 1)];
}

// Bands lie one after another, each as wide as the cabinet count. For stereo two-way, high starts
// at 0, low at (2 - 1) * 2 = 2 and the sub at 2 * 2 = 4. A "-Default-" way also yields 0, so this
// result alone does not show that a way is selected.
int OutputLayout::getWayFirstOutput()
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

int OutputLayout::getWayOutputCount()
{
    const std::string way = getWayName();
    if (way == "main" || way == "high" || way == "mid" || way == "low")
        return getMainCabinetCount();
    return getSubOutputCount();
}

std::string OutputLayout::getAmpChoiceName(int output)
{
    if (output < 0 || output > 5) {
        m_context.reportFlowError("Error: Amp Name not found.");
        return std::string();
    }
    return "Output" + std::to_string(output + 1) + "Amp";
}

void OutputLayout::setOutputConnectionNames()
{
    const auto setName = [this](int output, const std::string& name) {
        // Relies on the six name ids being consecutive, starting from output 1.
        m_context.setText(static_cast<Kst::UWord>(WizardSvIds::WizardXlrOutput1NameId + output - 1), name);
    };
    // All names are cleared first so that outputs no longer used lose their old text.
    for (int output = 1; output <= 6; ++output)
        setName(output, std::string());
    const int paOutputs = getPaOutputCount();
    const Json::Value builderConfig = m_context.config().loadedBuilderConfig();

    MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
    // Held until the method returns, so it covers every builder call made through outputName.
    const auto session = builder.lockSession();
    // Output n of the crossover item at that row; a row without an item
    // fails with the builder's error.
    const auto outputName = [&builder, &builderConfig](int row, int output) {
        constexpr int column = BuilderItems::kCrossoverColumn;
        builder.itemAt(builderConfig, column, row);
        return builder.crossoverOutputName(builder.itemType(builderConfig, column, row),
                                           builder.crossoverVariantAt(builderConfig, column, row), output);
    };
    using Items = CMoravexWizardState::eItemsToSetup;
    const Items items = m_context.machine().GetItemsToSetupValue();
    if (items == Items::PaSystem || items == Items::PaSystemAndStageMonitors) {
        for (int output = 1; output <= paOutputs; ++output)
            setName(output, outputName(1, output));
    }
    static const std::map<std::string, std::string> wayNames = {
        {"Mono Full Range", ""}, {"Mono High", " High"}, {"Mono Mid", " Mid"}, {"Mono Low", " Low"}};
    // next counts the outputs already taken, so the following output is next + 1.
    int next = paOutputs;
    for (int monitor = 1; monitor <= 6; ++monitor) {
        const std::string prefix = "Monitor" + std::to_string(monitor);
        if (m_context.choices().text(prefix + "InUse") != "Yes" || next > 5)
            continue;
        const int ways = m_context.choices().number(prefix + "SpeakerMode") + 1;
        // A monitor's crossover item sits in the row of its first output, and row stays fixed
        // while next advances. After 2 PA outputs, a two-way monitor 1 reads row 3 and names
        // outputs 3 and 4; the next monitor in use then reads row 5.
        const int row = next + 1;
        for (int way = 1; way <= ways && next < 6; ++way) {
            const auto found = wayNames.find(outputName(row, way));
            setName(next + 1, found == wayNames.end() ? std::string("Monitor")
                                                      : "Monitor " + std::to_string(monitor) + found->second);
            ++next;
        }
    }
}

std::string OutputLayout::formatWord(const std::string& format)
{
    if (format == "Mono")
        return "mono";
    if (format == "MonoX2")
        return "mono x2";
    if (format == "MonoX3")
        return "mono x3";
    if (format == "Stereo")
        return "stereo";
    return format;
}
