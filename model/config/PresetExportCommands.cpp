/*
 * Writes presets out as JSON files or as a new SQLite database, and offers diagnostic commands for
 * the settings and the auto save. The two exports check their parameters first, then resolve a
 * target in the data folder, then read rows from the live presets table. Preset files are written
 * one by one, so earlier ones remain when a later one fails, whereas the database appears under
 * its name only when complete. The settings commands go through the shared settings texts, and
 * collected passwords are removed before they reach the reply.
 */
#include "config/PresetExportCommands.h"

#include "common/ModelPaths.h"
#include "common/MoravexCommand.h"
#include "common/SQLiteKeyedTable.h"
#include "config/AutoSave.h"
#include "config/ConfigAccess.h"
#include "config/DataFolderPath.h"
#include "config/PresetFile.h"
#include "config/PresetQueryCommands.h"
#include "config/PresetStore.h"
#include "config/ReplacingFile.h"
#include "config/SettingsTexts.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks the text as a preset id before atoi, which reports no errors itself. On failure number
// keeps its value and result holds the caller's text.
bool presetNumber(const Json::Value& param, const char* error, unsigned& number, Json::Value& result)
{
    if (!param.isString() || !PresetStore::isValidPresetId(param.asString())) {
        result = error;
        return false;
    }
    number = static_cast<unsigned>(std::atoi(param.asCString()));
    return true;
}

// equivalent compares the folders themselves and not their spelling, so another path to the key
// folder is still recognised. If the comparison fails, the answer is false.
bool isKeyFolder(const fs::path& folder)
{
    const fs::path keyFolder = fs::path(getModelPaths().presetsKeyFile).parent_path();
    std::error_code error;
    return !keyFolder.empty() && fs::equivalent(folder, keyFolder, error);
}

// The export folder directly inside the data folder; only the last level is made.
bool exportFolder(const std::string& name, fs::path& folder)
{
    folder = DataFolderPath::folder() / name;
    std::error_code error;
    // The link itself is examined, so a symbolic link to a folder is refused, as is a file of that
    // name.
    const fs::file_type type = fs::symlink_status(folder, error).type();
    if (type == fs::file_type::directory)
        return !isKeyFolder(folder);
    if (type != fs::file_type::not_found)
        return false;
    return fs::create_directory(folder, error) && !error;
}

} // namespace

PresetExportCommands::PresetExportCommands(ConfigAccess& config)
    : m_config(config)
{
}

bool PresetExportCommands::isDatabaseName(const std::string& name)
{
    // Comparing just the first live.size() characters also refuses names that continue the live
    // name: with a live file "a.db", both "a.db-journal" and "a.db.restore" are turned down.
    const std::string live = fs::path(getModelPaths().presetsDatabase).filename().string();
    return DataFolderPath::isPlainName(name) && name.compare(0, live.size(), live) != 0;
}

int PresetExportCommands::storePresetFiles(Kst::Console*, const Kst::GlobalAddress&, const Json::Value& params,
                                           Json::Value&, Json::Value& result)
{
    unsigned begin = 0;
    unsigned end = 0;
    unsigned destination = 0;
    if (!presetNumber(params[0], "missing or invalid 'begName' param", begin, result)
        || !presetNumber(params[1], "missing or invalid 'endName' param", end, result)
        || !presetNumber(params[2], "missing or invalid 'dstName' param", destination, result))
        return MoravexCommand::Error;
    if (!params[3].isString() || !DataFolderPath::isPlainName(params[3].asString())) {
        result = "missing or invalid 'folderName' param";
        return MoravexCommand::Error;
    }
    // From the fifth parameter on, options may stand in any position; unknown ones are ignored.
    bool reduced = false;
    for (Json::ArrayIndex i = 4; i < params.size(); ++i)
        reduced = reduced || (params[i].isString() && params[i].asString() == "defaultSettings");
    // Must precede the next check, where end - begin is unsigned. Exporting 10..14 to 97 would end
    // at 97 + 4 = 101.
    if (end < begin) {
        result = "invalid because beg < end";
        return MoravexCommand::Error;
    }
    if (destination + (end - begin) > PresetStore::MaxPreset) {
        result = "destination range goes beyond maximum preset";
        return MoravexCommand::Error;
    }
    // The folder is made only after the parameters have passed, so a refused command leaves no
    // empty folder behind.
    fs::path folder;
    if (!exportFolder(params[3].asString(), folder)) {
        result = "Problem creating FactoryPresets directory";
        return MoravexCommand::Error;
    }
    if (!writePresetFiles(begin, end, destination, folder.string(), reduced)) {
        result = "Problem reading/writing database";
        return MoravexCommand::Error;
    }
    return MoravexCommand::Complete;
}

bool PresetExportCommands::writePresetFiles(unsigned first, unsigned end, unsigned destination,
                                            const std::string& folder, bool reduced)
{
    // Source and file number advance together: presets 5..7 with destination 20 become 20.json,
    // 21.json and 22.json.
    for (unsigned number = first, file = destination; number <= end; ++number, ++file) {
        // The members of the record name the columns that selectColumns reads, so each round
        // starts from a fresh one.
        Json::Value record = PresetFile::emptyRecord();
        if (!m_config.presets.table().selectColumns(std::to_string(number), record))
            return false;
        if (reduced)
            PresetFile::reduce(record);
        // Applies to full and reduced files alike, since reduce touches "Preset" and leaves "Node"
        // alone.
        PresetFile::clearWizardChoices(record);
        std::cout << "Writting: " << number << " as " << file << std::endl;
        if (!PresetFile::write((fs::path(folder) / (std::to_string(file) + ".json")).string(), record))
            return false;
    }
    return true;
}

// Builds a new database from a preset range as all or nothing: one row that fails discards the
// rest.
int PresetExportCommands::buildDb(Kst::Console*, const Kst::GlobalAddress&, const Json::Value& params, Json::Value&,
                                  Json::Value& result)
{
    result = Json::Value(Json::objectValue);
    unsigned begin = 0;
    unsigned end = 0;
    if (!presetNumber(params[0], "Missing or invalid 'presetBegID' parameter", begin, result)
        || !presetNumber(params[1], "Missing or invalid 'presetEndID' parameter", end, result))
        return MoravexCommand::Error;
    std::string name = "newPresets.db";
    // Without a name the default is used, and the notice stays in result as the reply of a
    // successful command.
    if (params[2].isString())
        name = params[2].asString();
    else
        result = "Missing database name parameter, using 'newPresets.db'";
    if (!isDatabaseName(name)) {
        result = "Invalid database name";
        return MoravexCommand::Error;
    }
    const fs::path target = DataFolderPath::folder() / name;
    std::error_code error;
    // A rename cannot put a file over a folder, so this is refused before any work is done.
    if (fs::symlink_status(target, error).type() == fs::file_type::directory) {
        result = "problem while trying to remove database file";
        return MoravexCommand::Error;
    }

    ReplacingFile file(target.string());
    std::vector<std::string> notWritten;
    std::vector<std::string> keys;
    // Preset 0 is left out: 0..3 gives the keys 1, 2 and 3. A reversed range gives no keys and
    // yields a database with an empty table.
    for (unsigned number = begin == 0 ? 1 : begin; number <= end; ++number)
        keys.push_back(std::to_string(number));
    {
        // The inner block ends the table's life before the temporary file is finished and renamed.
        SQLiteKeyedTable table(file.temporaryPath(), PresetStore::TableName, PresetStore::KeyColumn);
        Json::Value layout(Json::objectValue);
        layout["keyID"] = PresetStore::KeyColumn;
        for (const char* column : {"BuilderConfig", "NewColumn", "PresetName", "Settings"})
            layout[column] = "";
        // When any of these steps fails, the loop below touches no table and lists each key as not
        // written.
        const bool ready = file.isOpen() && table.createTable(layout) && table.beginTransaction();
        for (const std::string& key : keys) {
            Json::Value record = PresetFile::emptyRecord();
            bool written = ready && m_config.presets.table().selectColumns(key, record);
            if (written) {
                // Fills the extra column declared in the layout; the live table is not asked for
                // it, because it is added after the read.
                record["NewColumn"] = "my new column";
                written = table.insertOrReplace(key, record);
            }
            if (!written)
                notWritten.push_back(key);
        }
        // After a failed row the commit is not tried. When the commit itself fails, no row counts
        // as written, so the full key list is reported.
        if (ready && (!notWritten.empty() || !table.endTransaction())) {
            table.rollbackTransaction();
            notWritten = notWritten.empty() ? keys : notWritten;
        }
    }
    if (notWritten.empty() && !(file.finish() && file.replace()))
        notWritten = keys;
    // isReplaced catches a failed rename for an empty range, where notWritten stays empty although
    // nothing was put in place.
    if (!notWritten.empty() || !file.isReplaced()) {
        std::string ids;
        for (const std::string& key : notWritten)
            ids += (ids.empty() ? "" : ", ") + key;
        result = "Rows not written: " + ids;
        return MoravexCommand::Error;
    }
    return MoravexCommand::Complete;
}

int PresetExportCommands::testSave(Kst::Console*, const Kst::GlobalAddress& requester, const Json::Value&, Json::Value&,
                                   Json::Value& result)
{
    Json::Value local;
    Json::Value global;
    m_config.texts.collectSettings(local, global, true, requester);
    // Neither in clear nor sealed: the password stays inside.
    PresetQueryCommands::removePasswords(global);
    PresetQueryCommands::removePasswords(local);
    result = Json::Value(Json::objectValue);
    result["global"] = global;
    result["local"] = local;
    return MoravexCommand::Complete;
}

int PresetExportCommands::testLoad(Kst::Console*, const Kst::GlobalAddress& requester, const Json::Value& params,
                                   Json::Value&, Json::Value& result)
{
    // Exactly one object is expected. A missing "local" or "global" member is passed on as null.
    if (!params.isArray() || params.size() != 1 || !params[0].isObject()) {
        result = Json::Value();
        return MoravexCommand::Error;
    }
    m_config.texts.applySettings(params[0]["local"], params[0]["global"], requester);
    return MoravexCommand::Complete;
}

int PresetExportCommands::enDisAutoSave(Kst::Console*, const Kst::GlobalAddress&, const Json::Value& params,
                                        Json::Value&, Json::Value& result)
{
    // Whole numbers only, also when sent as reals; never booleans.
    const Json::Value& value = params[0];
    if (!value.isInt() || value.isBool()) {
        result = "missing or invalid param";
        return MoravexCommand::Error;
    }
    // Any nonzero number enables: 2 or -1 is reported as "1".
    const bool enabled = value.asInt() != 0;
    m_config.autoSave.setEnabled(enabled);
    result = std::string("Debug auto save: ") + (enabled ? "1" : "0");
    return MoravexCommand::Complete;
}
