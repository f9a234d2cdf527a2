#include "config/PresetQueryCommands.h"

#include "common/JsonRead.h"
#include "common/MoravexCommand.h"
#include "config/MoravexConfig.h"
#include "config/MoravexConfigBuilder.h"
#include "config/PresetFile.h"

#include <cstdlib>
#include <stdexcept>
#include <strings.h>

namespace {

const char* const Columns[] = {"BuilderConfig", "PresetName", "Settings"};

bool presetId(MoravexConfig& config, const Json::Value& param, bool allowWorkingCopy, std::string& id,
              Json::Value& result)
{
    if (!param.isString() || !MoravexConfig::isValidPresetId(param.asString())
        || (!allowWorkingCopy && param.asString() == "0")) {
        result = MoravexConfig::InvalidPresetIdText;
        return false;
    }
    id = param.asString();
    if (!config.isInRecallList(id)) {
        result = "Invalid 'PresetID' parameter";
        return false;
    }
    return true;
}

void markModified(MoravexConfig& config)
{
    config.setPresetIsModified(true);
    config.setAutoSaveCountdown(MoravexConfig::SoonMs);
}

bool isBuilderConfig(const Json::Value& value)
{
    if (value.isNull())
        return true;
    return value.isObject() && value["Format"] == "BuilderConfig" && value["Device"] == "Moravex"
           && value["Version"].isInt() && value["Version"].asInt() == 5;
}

bool isSettings(const Json::Value& value)
{
    if (value.isNull())
        return true;
    if (!value.isObject())
        return false;
    for (const Json::Value& vd : value) {
        if (!vd.isObject())
            return false;
        for (const Json::Value& object : vd) {
            if (!object.isObject() || object.isMember("Password"))
                return false;
            for (const Json::Value& text : object) {
                if (!text.isString())
                    return false;
            }
        }
    }
    return true;
}

int getBuilderConfig(MoravexConfig& config, Json::Value& result)
{
    // Until a configuration was built the templates' default stands for it.
    const Json::Value& built = config.builderOutput();
    if (!built.isNull() && !MoravexConfig::isMarkedEmpty(built)) {
        result["0"] = config.getBuilderConfig();
        return MoravexCommand::Complete;
    }
    Json::Value failure;
    if (!config.loadBuilderTemplates(failure)) {
        result = failure.asString() + "- failed to load builder templates";
        return MoravexCommand::Error;
    }
    MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
    const auto session = builder.lockSession();
    const Json::Value& defaults = builder.templates()[".default"];
    result["0"] = defaults.isObject() ? defaults : Json::Value();
    return MoravexCommand::Complete;
}

} // namespace

std::string PresetQueryCommands::columnName(const std::string& field)
{
    for (const char* column : Columns) {
        if (strcasecmp(field.c_str(), column) == 0 && field.size() == std::char_traits<char>::length(column))
            return column;
    }
    return std::string();
}

bool PresetQueryCommands::isStorableRecord(const Json::Value& record)
{
    if (!record.isObject())
        return false;
    for (const std::string& member : record.getMemberNames()) {
        if (member != "BuilderConfig" && member != "PresetName" && member != "Settings")
            return false;
    }
    return isBuilderConfig(record["BuilderConfig"]) && isSettings(record["Settings"]);
}

void PresetQueryCommands::removePasswords(Json::Value& settings)
{
    if (!settings.isObject())
        return;
    for (Json::Value& vd : settings) {
        if (!vd.isObject())
            continue;
        for (Json::Value& object : vd) {
            if (object.isObject())
                object.removeMember("Password");
        }
    }
}

int PresetQueryCommands::get(MoravexConfig& config, Kst::Console*, const Kst::GlobalAddress&, const Json::Value& params,
                             Json::Value&, Json::Value& result)
{
    result = Json::Value(Json::objectValue);
    const Json::Value& first = params[0];
    if (!first.isString() || !MoravexConfig::isValidPresetId(first.asString())) {
        result = "Missing or invalid 'presetBegID' parameter";
        return MoravexCommand::Error;
    }
    const Json::Value& last = params[1];
    if (!last.isString() || !MoravexConfig::isValidPresetId(last.asString())) {
        result = "Missing or invalid 'presetEndID' parameter";
        return MoravexCommand::Error;
    }
    if (!params[2].isString()) {
        result = "Missing or invalid 'field' parameter";
        return MoravexCommand::Error;
    }
    const std::string field = params[2].asString();
    const int begin = std::atoi(first.asCString());
    const int end = std::atoi(last.asCString());
    if (begin == 0 && end == 0) {
        if (field == "builderConfig" || field == "BuilderConfig")
            return getBuilderConfig(config, result);
        if (field == "config") {
            result["0"] = config.builderOutput();
            return MoravexCommand::Complete;
        }
    }
    const bool nameField = field == "presetName" || field == "PresetName";
    const std::string column = columnName(field);
    for (int number = begin; number <= end; ++number) {
        const std::string key = std::to_string(number);
        try {
            if (field == "preset") {
                Json::Value record = PresetFile::emptyRecord();
                config.presets().selectColumns(key, record);
                removePasswords(record["Settings"]);
                result[key] = record;
                continue;
            }
            Json::Value value;
            if (!column.empty()) {
                Json::Value record(Json::objectValue);
                record[column] = "";
                if (config.presets().selectColumns(key, record))
                    value = JsonRead::field(record, column);
            }
            if (column == "Settings")
                removePasswords(value);
            if (value.isNull())
                value = nameField ? "Empty" : "";
            result[key] = value;
        } catch (...) {
            result[key] = field == "presetName" ? Json::Value("Empty") : Json::Value();
        }
    }
    return MoravexCommand::Complete;
}

int PresetQueryCommands::setPresetName(MoravexConfig& config, Kst::Console*, const Kst::GlobalAddress&,
                                       const Json::Value& params, Json::Value&, Json::Value& result)
{
    std::string id;
    if (!presetId(config, params[0], true, id, result))
        return MoravexCommand::Error;
    try {
        Json::Value record = PresetFile::emptyRecord();
        if (!config.presets().selectColumns(id, record)) {
            result = "Failed to read preset from the database";
            return MoravexCommand::Error;
        }
        const bool named = params[1].isString();
        record["PresetName"] = named ? params[1].asString() : config.settingsText("LoadedPresetName");
        if (!config.presets().insertOrReplace(id, record)) {
            result = "Failed to write preset to the database";
            return MoravexCommand::Error;
        }
        if (id == "0") {
            if (named)
                config.setSettingsText("LoadedPresetName", params[1].asString());
            markModified(config);
        } else {
            config.notifyPresetName(JsonRead::field(record, "PresetName").asString(), id);
            if (config.settingsText("LoadedPresetID") == id)
                markModified(config);
        }
    } catch (...) {
        result = "Problem while setting preset name";
        return MoravexCommand::Error;
    }
    return MoravexCommand::Complete;
}

int PresetQueryCommands::setPreset(MoravexConfig& config, Kst::Console*, const Kst::GlobalAddress&,
                                   const Json::Value& params, Json::Value&, Json::Value& result)
{
    std::string id;
    if (!presetId(config, params[0], false, id, result))
        return MoravexCommand::Error;
    const Json::Value& record = params[1];
    if (!record.isObject()) {
        result = "Missing 'params[1]' parameter";
        return MoravexCommand::Error;
    }
    if (!isStorableRecord(record)) {
        result = "Invalid preset record";
        return MoravexCommand::Error;
    }
    try {
        if (!config.presets().insertOrReplace(id, record))
            throw std::runtime_error("not stored");
        if (config.settingsText("LoadedPresetID") == id)
            markModified(config);
        const Json::Value& name = record["PresetName"];
        config.notifyPresetName(name.isString() ? name.asString() : std::string("Unknown"), id);
    } catch (...) {
        result = "Problem while storing preset";
        return MoravexCommand::Error;
    }
    return MoravexCommand::Complete;
}
