// The signal chain of the wizard's choices: the BuilderConfig built from the
// choice record, its output-EQ types, and the rebuild that applies it.

#include "wizard/zelMoravexWizard.h"

#include "common/ChildObject.h"
#include "common/JsonRead.h"
#include "common/MoravexCommand.h"
#include "common/ObjectSvTexts.h"
#include "config/MoravexConfig.h"
#include "config/MoravexConfigBuilder.h"
#include "objects/Device.h"
#include "objects/Node.h"

#include <array>

namespace {

// The column itemAt is given for an output's EQ; the output number, 1 to 6, picks the item within
// it.
constexpr int OutPeqColumn = 9;

} // namespace

// Reads through a double, so one call serves number, Yes/No and other enum choices alike; callers
// test the Yes/No ones against 0. A fraction would be cut off.
int zelMoravexWizard::choiceNumber(const std::string& name)
{
    return static_cast<int>(svNamed(choiceRecord(), name).getOxaValue(Kst::InternalAddress(), false).toDouble());
}

// Hands back the crossover code beside the record. It stays 0 while the PA is not in use, yet the
// PA sources and all six monitors are still passed on.
Json::Value zelMoravexWizard::choicesForBuilder(int& code)
{
    code = 0;
    if (choiceNumber("WizardPaSystemInUse") != 0) {
        code = MoravexConfigBuilder::crossoverCode(
            choiceNumber("WizardPaInputFormat"), choiceNumber("WizardPaOutputFormat"), choiceNumber("MainSpeakerMode"),
            choiceNumber("UsingSubSpeaker") != 0, choiceNumber("WizardSubsAuxFed") != 0,
            choiceNumber("WizardSubOutputFormat"));
    }
    const std::array<int, 3> sources = {choiceNumber("WizardPaChannel1Source"), choiceNumber("WizardPaChannel2Source"),
                                        choiceNumber("WizardPaChannel3Source")};
    std::array<int, 24> monitors{};
    for (int monitor = 1; monitor <= 6; ++monitor) {
        const std::string prefix = "Monitor" + std::to_string(monitor);
        // Each monitor fills four neighbouring slots in the order in use, source, speaker mode,
        // input processing. Monitor 3 starts at (3 - 1) * 4 = 8 and fills 8 to 11; monitor 6 ends
        // at 23, the last slot.
        const std::size_t first = static_cast<std::size_t>(monitor - 1) * 4;
        monitors[first] = choiceNumber(prefix + "InUse");
        monitors[first + 1] = choiceNumber(prefix + "Source");
        monitors[first + 2] = choiceNumber(prefix + "SpeakerMode");
        monitors[first + 3] = choiceNumber(prefix + "InputProcessing");
    }
    Json::Value record;
    MoravexConfigBuilder::makeWizardChoices(record, code, sources, monitors);
    return record;
}

void zelMoravexWizard::buildConfigFromChoices(int& code)
{
    const Json::Value record = choicesForBuilder(code);
    MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
    // The builder is one shared instance, so the session stays locked until the build has filled
    // m_builderConfig.
    const auto session = builder.lockSession();
    // A failed build leaves the configuration null; the builder keeps the reason.
    builder.buildFromWizardChoices(m_builderConfig, record);
}

// Edits only the built configuration in memory: call it after buildConfigFromChoices, which fills
// m_builderConfig anew, and before applyReconfig, which sends it. Kind 1 picks the first type and
// other kinds the second. An output outside 1 to 6, or an item that is no array, is left alone.
void zelMoravexWizard::setOutputPeqType(int output, int kind)
{
    if (output < 1 || output > 6)
        return;
    Json::Value& item = MoravexConfigBuilder::instance().itemAt(m_builderConfig, OutPeqColumn, output);
    if (item.isArray())
        item[0] = kind == 1 ? "Out_PEQ_Nd+" : "Out_PEQ_Ormun";
}

// Sends m_builderConfig as a "Reconfig" request through the command registry and returns normally
// only when the reply reports no error; otherwise it throws a KstException with the reason.
void zelMoravexWizard::applyReconfig()
{
    MoravexCommand& registry = MoravexCommand::instance();
    // Bands are written right after the rebuild: never into an old chain or
    // one another command is still changing.
    if (!registry.isIdle())
        throw Kst::KstException("Error: Configuration is busy.");
    // Without a console the reply goes to the configuration object's Result.
    Kst::OxaObject& config = findChildObject(*getParent(), "Config");
    static const char* const requestId = "SetupWizardApplyReconfig";
    Json::Value params(Json::arrayValue);
    params.append("Builder");
    params.append(m_builderConfig);
    Json::Value request(Json::objectValue);
    request["method"] = "Reconfig";
    request["params"] = params;
    request["id"] = requestId;
    registry.execute(nullptr, request);
    // A registry still at work here means the rebuild is not finished, so Result cannot be read as
    // its outcome yet.
    if (!registry.isIdle())
        throw Kst::KstException("Error: Configuration is busy.");

    const Kst::InternalAddress internal;
    Json::Value reply;
    parseJsonText(svSettingText(svNamed(config, "Result"), internal), reply, true);
    // Another id means that Result holds some other command's reply, which says nothing about this
    // rebuild.
    if (JsonRead::field(reply, "id") != requestId)
        throw Kst::KstException("Error: Reconfig gave no reply.");
    const Json::Value& error = JsonRead::field(reply, "error");
    // A null error is success. An error that is no text is thrown as its JSON text, so the details
    // are kept.
    if (!error.isNull())
        throw Kst::KstException(error.isString() ? error.asString() : error.toStyledString());
}

// Asks the configuration object for its builder configuration, not the wizard's m_builderConfig.
// The result is returned by value.
Json::Value zelMoravexWizard::loadedBuilderConfig()
{
    Kst::OxaObject& object = findChildObject(*getParent(), "Config");
    auto* config = dynamic_cast<MoravexConfig*>(&object);
    if (!config)
        throw Kst::BadProcessingObjectTypeException(object.getClassId());
    return config->getBuilderConfig();
}
