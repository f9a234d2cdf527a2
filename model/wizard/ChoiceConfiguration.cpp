/*
 * Turns the choice record into a signal chain in separate steps, with m_builderConfig as the state
 * between them. buildConfigFromChoices must run first, setOutputPeqType may then edit the result
 * in place, and applyReconfig hands it to the configuration object. Changes made after that call
 * take effect only with another one.
 */
#include "wizard/ChoiceConfiguration.h"

#include "config/MoravexConfigBuilder.h"
#include "wizard/WizardContext.h"

#include <array>
#include <string>

namespace {

// The output EQ items stand in this column, one row per output.
constexpr int OutPeqColumn = 9;

} // namespace

ChoiceConfiguration::ChoiceConfiguration(WizardContext& context)
    : m_context(context)
{
}

Json::Value ChoiceConfiguration::choicesForBuilder(int& code)
{
    WizardChoiceRecord& choices = m_context.choices();
    code = 0;
    // Without a PA system the code stays 0, though the channel sources and the monitors are still
    // passed on.
    if (choices.number("WizardPaSystemInUse") != 0) {
        code = MoravexConfigBuilder::crossoverCode(
            choices.number("WizardPaInputFormat"), choices.number("WizardPaOutputFormat"),
            choices.number("MainSpeakerMode"), choices.number("UsingSubSpeaker") != 0,
            choices.number("WizardSubsAuxFed") != 0, choices.number("WizardSubOutputFormat"));
    }
    const std::array<int, 3> sources = {choices.number("WizardPaChannel1Source"),
                                        choices.number("WizardPaChannel2Source"),
                                        choices.number("WizardPaChannel3Source")};
    std::array<int, 24> monitors{};
    for (int monitor = 1; monitor <= 6; ++monitor) {
        const std::string prefix = "Monitor" + std::to_string(monitor);
        // Each monitor takes four consecutive slots: monitor 3 starts at 8 and fills 8 to 11 with
        // in use, source, speaker mode and input processing, in that order.
        const std::size_t first = static_cast<std::size_t>(monitor - 1) * 4;
        monitors[first] = choices.number(prefix + "InUse");
        monitors[first + 1] = choices.number(prefix + "Source");
        monitors[first + 2] = choices.number(prefix + "SpeakerMode");
        monitors[first + 3] = choices.number(prefix + "InputProcessing");
    }
    Json::Value record;
    MoravexConfigBuilder::makeWizardChoices(record, code, sources, monitors);
    return record;
}

void ChoiceConfiguration::buildConfigFromChoices(int& code)
{
    const Json::Value record = choicesForBuilder(code);
    MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
    // Held until the method returns, so the whole build runs within one builder session.
    const auto session = builder.lockSession();
    // A failed build leaves the configuration null; the builder keeps the reason.
    builder.buildFromWizardChoices(m_builderConfig, record);
}

void ChoiceConfiguration::setOutputPeqType(int output, int kind)
{
    if (output < 1 || output > 6)
        return;
    // A reference into m_builderConfig, so the assignment below changes the configuration that
    // applyReconfig will use. Only the item's first element is replaced.
    Json::Value& item = MoravexConfigBuilder::instance().itemAt(m_builderConfig, OutPeqColumn, output);
    if (item.isArray())
        item[0] = kind == 1 ? "Out_PEQ_Nd+" : "Out_PEQ_Ormun";
}

void ChoiceConfiguration::applyReconfig()
{
    m_context.config().rebuild(m_builderConfig);
}
