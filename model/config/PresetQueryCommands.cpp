/*
 * Answers queries for stored presets and writes names and whole records back. A query for full
 * records takes a fast path that copies stored column texts straight into the reply; a record that
 * cannot be copied is parsed instead, and a failed table visit falls back to reading row by row.
 * Passwords are removed from parsed settings before they are returned, and records that carry one
 * are refused on storing. Both setters write the row first, then announce the name and mark the
 * auto save as modified when the loaded preset is concerned.
 */
#include "config/PresetQueryCommands.h"

#include "base/Exceptions.h"
#include "common/JsonRead.h"
#include "common/MoravexCommand.h"
#include "common/SQLiteKeyedTable.h"
#include "config/AutoSave.h"
#include "config/CompactJsonCopy.h"
#include "config/ConfigAccess.h"
#include "config/InputRouterSourceNames.h"
#include "config/MoravexConfigBuilder.h"
#include "config/NodeSettings.h"
#include "config/PresetChain.h"
#include "config/PresetFile.h"
#include "config/PresetStore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <strings.h>

namespace {

const char* const Columns[] = {"BuilderConfig", "PresetName", "Settings"};
const std::size_t SettingsColumn = 2;
const char* const NotStoredText = "Problem while storing preset";

// Null passes, so a record may come without a configuration. isInt is asked before asInt, which
// throws for values it cannot convert.
bool isBuilderConfig(const Json::Value& value)
{
    if (value.isNull())
        return true;
    return value.isObject() && value["Format"] == "BuilderConfig" && value["Device"] == "Moravex"
           && value["Version"].isInt() && value["Version"].asInt() == 5;
}

// Accepts exactly three levels, virtual device, object and value, with a text at the bottom:
// {"Node": {"Wizard": {"A": "1"}}} passes, the same with the number 1 does not. Null passes too.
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

} // namespace

PresetQueryCommands::PresetQueryCommands(ConfigAccess& config)
    : m_config(config)
{
}

// Replies under "0" with the store's configuration when a chain is built, otherwise with the
// default template.
int PresetQueryCommands::builderConfig(Json::Value& result)
{
    const Json::Value& built = m_config.chain.built();
    // A chain marked as empty counts as not built, so it gets the defaults as well.
    if (!built.isNull() && !PresetChain::isMarkedEmpty(built)) {
        result["0"] = m_config.presets.builderConfig();
        return MoravexCommand::Complete;
    }
    Json::Value failure;
    if (!m_config.chain.loadTemplates(failure)) {
        result = failure.asString() + "- failed to load builder templates";
        return MoravexCommand::Error;
    }
    MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
    // Held until the return, because defaults refers into the shared builder's templates while it
    // is copied into the result.
    const auto session = builder.lockSession();
    const Json::Value& defaults = builder.templates()[".default"];
    result["0"] = defaults.isObject() ? defaults : Json::Value();
    return MoravexCommand::Complete;
}

// Maps a field name in any letter case to the column's own spelling: "presetname" gives
// "PresetName". An unknown field gives an empty text, which get takes as no column.
std::string PresetQueryCommands::columnName(const std::string& field)
{
    for (const char* column : Columns) {
        // strcasecmp stops at a null character; the length test refuses a name that goes on after
        // one.
        if (strcasecmp(field.c_str(), column) == 0 && field.size() == std::char_traits<char>::length(column))
            return column;
    }
    return std::string();
}

// Members may be missing, since they read as null, but an unknown member refuses the record. The
// type of "PresetName" is not tested here.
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

// Works on the two-level form of virtual devices and objects and passes over anything else, so a
// null or text column value is left alone.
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

int PresetQueryCommands::get(Kst::Console*, const Kst::GlobalAddress&, const Json::Value& params, Json::Value&,
                             Json::Value& result)
{
    result = Json::Value(Json::objectValue);
    const Json::Value& first = params[0];
    if (!first.isString() || !PresetStore::isValidPresetId(first.asString())) {
        result = "Missing or invalid 'presetBegID' parameter";
        return MoravexCommand::Error;
    }
    const Json::Value& last = params[1];
    if (!last.isString() || !PresetStore::isValidPresetId(last.asString())) {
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
    // Only the range 0..0 with these fields means the running configuration; other fields go on to
    // the stored row 0.
    if (begin == 0 && end == 0) {
        if (field == "builderConfig" || field == "BuilderConfig")
            return builderConfig(result);
        if (field == "config") {
            result["0"] = m_config.chain.built();
            return MoravexCommand::Complete;
        }
    }
    if (field == "preset")
        return presetRecords(begin, end, result);
    const bool nameField = field == "presetName" || field == "PresetName";
    const std::string column = columnName(field);
    for (int number = begin; number <= end; ++number) {
        const std::string key = std::to_string(number);
        try {
            Json::Value value;
            if (!column.empty()) {
                Json::Value record(Json::objectValue);
                // The member added here tells selectColumns to read this one column.
                record[column] = "";
                if (m_config.presets.table().selectColumns(key, record))
                    value = JsonRead::field(record, column);
            }
            if (column == "Settings")
                removePasswords(value);
            // Covers an unknown field, a row that could not be read and a stored null; each number
            // in the range still gets an entry.
            if (value.isNull())
                value = nameField ? "Empty" : "";
            result[key] = value;
        } catch (const std::exception&) {
            // A stored value the JSON library cannot take reads as none.
            result[key] = field == "presetName" ? Json::Value("Empty") : Json::Value();
        }
    }
    return MoravexCommand::Complete;
}

// Builds the reply as text to avoid parsing and rewriting large records.
int PresetQueryCommands::presetRecords(int begin, int end, Json::Value& result)
{
    std::vector<std::string> keys;
    for (int number = begin; number <= end; ++number)
        keys.push_back(std::to_string(number));
    // The order of the reply's members.
    std::sort(keys.begin(), keys.end());
    const std::vector<std::string> columns(std::begin(Columns), std::end(Columns));
    std::string text = "{";
    // Records stay much the same from one Get to the next: with room for all
    // of them at once, the reply is not copied as it grows.
    text.reserve(keys.size() * m_recordBytes + keys.size() * m_recordBytes / 16 + 256);
    const bool read = m_config.presets.table().visitRows(
        keys, columns, [&](std::size_t i, const std::vector<std::optional<std::string_view>>& texts) {
            // The commas depend on the visits starting at index 0 and following the order of keys.
            if (i > 0)
                text += ',';
            text += '"';
            text += keys[i];
            text += "\":";
            // On false the text again ends right after the colon, so the parsed form can be
            // appended in its place.
            if (!appendStoredRecord(texts, text)) {
                std::string written;
                writeJsonText(parsedRecord(texts), written, false);
                text += written;
            }
        });
    // The partly built text is dropped and the reply becomes an ordinary JSON value.
    if (!read) {
        // Each record read on its own, as far as the table lets.
        Json::Value records(Json::objectValue);
        for (const std::string& key : keys)
            records[key] = presetRecord(key);
        result = records;
        return MoravexCommand::Complete;
    }
    text += '}';
    // An empty range would divide by zero, and leaves the earlier average as it is.
    if (!keys.empty())
        m_recordBytes = text.size() / keys.size();
    // The finished text goes to the command object directly; result is not filled on this path.
    MoravexCommand::instance().setWrittenResult(std::move(text));
    return MoravexCommand::Complete;
}

// Appends one record in the order of Columns, so the texts must come in that same order.
bool PresetQueryCommands::appendStoredRecord(const std::vector<std::optional<std::string_view>>& columns,
                                             std::string& text)
{
    const std::size_t size = text.size();
    text += '{';
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            text += ',';
        text += '"';
        text += Columns[i];
        text += "\":";
        const std::optional<std::string_view>& column = columns[i];
        // A column without a value is written as null, not as an empty text.
        if (!column) {
            text += "null";
            continue;
        }
        // Marks the one column that can hold passwords, the same one parsedRecord strips.
        const bool settings = i == SettingsColumn;
        if (!CompactJsonCopy::append(column->data(), column->data() + column->size(), settings, text)) {
            // Takes back the columns already appended, since half a record would spoil the reply.
            text.resize(size);
            return false;
        }
    }
    text += '}';
    return true;
}

// The slow way for a record that cannot be copied. A column that fails to parse is logged and the
// others still count; an exception turns the whole record into null.
Json::Value PresetQueryCommands::parsedRecord(const std::vector<std::optional<std::string_view>>& columns)
{
    Json::Value record(Json::objectValue);
    try {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            Json::Value& value = record[Columns[i]];
            const std::optional<std::string_view>& column = columns[i];
            if (column && !SQLiteKeyedTable::parseColumnText(column->data(), column->size(), value))
                std::fprintf(stderr, "cSQL json error in column %s\n", Columns[i]);
        }
        removePasswords(record["Settings"]);
    } catch (const std::exception&) {
        // A stored value the JSON library cannot take reads as none.
        return Json::Value();
    }
    return record;
}

// Catching here keeps one unreadable record from ending the reply for the rest of the range.
Json::Value PresetQueryCommands::presetRecord(const std::string& key)
{
    try {
        Json::Value record = PresetFile::emptyRecord();
        m_config.presets.table().selectColumns(key, record);
        removePasswords(record["Settings"]);
        return record;
    } catch (const std::exception&) {
        // A stored value the JSON library cannot take reads as none.
        return Json::Value();
    }
}

int PresetQueryCommands::setPresetName(Kst::Console*, const Kst::GlobalAddress&, const Json::Value& params,
                                       Json::Value&, Json::Value& result)
{
    std::string id;
    if (!m_config.presetIdParam(params[0], PresetStore::InvalidPresetIdText, true, true, id, result))
        return MoravexCommand::Error;
    if (!PresetStore::presetNameParam(params[1], result))
        return MoravexCommand::Error;
    // The name may be left out; the name of the loaded preset is then stored instead.
    const bool named = params[1].isString();
    NodeSettings& settings = m_config.settings;
    SQLiteKeyedTable& table = m_config.presets.table();
    try {
        // The whole row is read first, because insertOrReplace writes the whole record and the
        // configuration and settings must survive a rename.
        Json::Value record = PresetFile::emptyRecord();
        if (!table.selectColumns(id, record)) {
            result = "Failed to read preset from the database";
            return MoravexCommand::Error;
        }
        record["PresetName"] = named ? params[1].asString() : settings.text("LoadedPresetName");
        if (!table.insertOrReplace(id, record)) {
            result = "Failed to write preset to the database";
            return MoravexCommand::Error;
        }
        // Preset 0 always marks the auto save as modified, and a given name also becomes the
        // loaded name. Another preset has its name announced, and marks it only when it is the
        // loaded one.
        if (id == "0") {
            if (named)
                settings.setText("LoadedPresetName", params[1].asString());
            m_config.autoSave.markModified();
        } else {
            settings.notifyPresetName(JsonRead::field(record, "PresetName").asString(), id);
            if (settings.text("LoadedPresetID") == id)
                m_config.autoSave.markModified();
        }
    } catch (const std::exception&) {
        // The settings object lacks an SV, or the stored name is no text.
        result = "Problem while setting preset name";
        return MoravexCommand::Error;
    }
    return MoravexCommand::Complete;
}

int PresetQueryCommands::setPreset(Kst::Console*, const Kst::GlobalAddress&, const Json::Value& params, Json::Value&,
                                   Json::Value& result)
{
    std::string id;
    if (!m_config.presetIdParam(params[0], PresetStore::InvalidPresetIdText, true, false, id, result))
        return MoravexCommand::Error;
    const Json::Value& record = params[1];
    if (!record.isObject()) {
        result = "Missing 'params[1]' parameter";
        return MoravexCommand::Error;
    }
    // Checked before the table is touched, so a refused record leaves the stored preset unchanged.
    if (!isStorableRecord(record)) {
        result = "Invalid preset record";
        return MoravexCommand::Error;
    }
    try {
        if (!m_config.presets.table().insertOrReplace(id, record)) {
            result = NotStoredText;
            return MoravexCommand::Error;
        }
        // Overwriting the loaded preset's row changes what the auto save has to compare with or
        // keep, so it is told; other presets do not concern it.
        if (m_config.settings.text("LoadedPresetID") == id)
            m_config.autoSave.markModified();
        // record is const, so a missing name reads as null and is announced as "Unknown".
        const Json::Value& name = record["PresetName"];
        m_config.settings.notifyPresetName(name.isString() ? name.asString() : std::string("Unknown"), id);
    } catch (const Kst::KstException&) {
        // The settings object lacks an SV.
        result = NotStoredText;
        return MoravexCommand::Error;
    }
    return MoravexCommand::Complete;
}

int PresetQueryCommands::inputRouterSourceNames(Kst::Console*, const Kst::GlobalAddress&, const Json::Value&,
                                                Json::Value&, Json::Value& result)
{
    InputRouterSourceNames::getInputRouterSourceNames(m_config, result);
    return MoravexCommand::Complete;
}
