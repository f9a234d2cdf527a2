/*
 * Copies preset ranges inside the presets database and rebuilds that database from a folder of
 * factory presets. The command handlers turn JSON parameters into numbers or a folder and a bool
 * into a command status, with the reason in result. Range copies pass checkRange before copyRows
 * hands them to the preset store. A restore builds, checks and syncs a second file, then releases
 * the store, renames the file into place and resumes the store, which happens after a failure too.
 */
#include "config/PresetCopyCommands.h"

#include "common/JsonRead.h"
#include "common/ModelPaths.h"
#include "common/MoravexCommand.h"
#include "common/SQLiteKeyedTable.h"
#include "config/ConfigAccess.h"
#include "config/DataFolderPath.h"
#include "config/NodeSettings.h"
#include "config/PresetStore.h"
#include "config/PresetsDatabaseFile.h"
#include "config/ReadStreamToString.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace {

const char* const FactoryDatabase = "FactoryPresets.db";
const unsigned FirstFactoryPreset = 76;
const unsigned FirstUserCopy = 1;

// symlink_status looks at the entry itself, so a symbolic link is refused even when it points to a
// regular file.
bool isRegularFile(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::regular;
}

// SQLite keeps its rollback journal beside the database under this suffix; one left behind could
// be applied to a new file of the same name. With the error_code overloads a missing file does not
// throw.
void removeDatabaseFiles(const std::string& path)
{
    std::error_code error;
    fs::remove(path, error);
    fs::remove(path + "-journal", error);
}

// Owner may write; nobody else.
void setOwnerWritable(const std::string& path)
{
    std::error_code error;
    const fs::perms current = fs::status(path, error).permissions();
    if (error)
        return;
    // Read bits of group and others stay as they are: mode 0444 becomes 0644, and 0664 becomes
    // 0644 too.
    fs::permissions(path,
                    (current | fs::perms::owner_read | fs::perms::owner_write)
                        & ~(fs::perms::group_write | fs::perms::others_write),
                    error);
}

bool everyDestination(unsigned long)
{
    return true;
}

} // namespace

PresetCopyCommands::PresetCopyCommands(ConfigAccess& config)
    : m_config(config)
{
}

bool PresetCopyCommands::checkRange(unsigned first, unsigned last, unsigned firstDestination, Json::Value& result)
{
    // This test has to come first, because last - first below is unsigned and would wrap for a
    // reversed range.
    if (last < first) {
        result = "invalid because beg < end";
        return false;
    }
    // The end is inclusive: presets 3..7 onto 20 give 20 + 4 = 24.
    const unsigned long end = static_cast<unsigned long>(firstDestination) + (last - first);
    // Two inclusive ranges meet when each starts no later than the other ends. Copying 1..10 onto
    // 5 gives 5..14 and is refused; 76..100 onto 1 gives 1..25 and passes, since 25 < 76.
    if (firstDestination <= last && end >= first) {
        result = "destination range overlaps source range";
        return false;
    }
    if (end > PresetStore::MaxPreset) {
        result = "destination range goes beyond maximum preset";
        return false;
    }
    return true;
}

bool PresetCopyCommands::copyRows(unsigned first, unsigned last, unsigned firstDestination, bool onlyRecallable)
{
    NodeSettings& settings = m_config.settings;
    const auto recallable = [&settings](unsigned long destination) { return settings.isInRecallList(destination); };
    // Both branches need one type, so the lambda is wrapped explicitly and the plain function
    // converts to it.
    return PresetStore::copyRange(m_config.presets.table(), first, last, firstDestination,
                                  onlyRecallable ? std::function<bool(unsigned long)>(recallable) : everyDestination);
}

bool PresetCopyCommands::copyPresetRange(unsigned first, unsigned last, unsigned firstDestination, Json::Value& result,
                                         bool onlyRecallable)
{
    if (!checkRange(first, last, firstDestination, result))
        return false;
    if (!copyRows(first, last, firstDestination, onlyRecallable)) {
        result = "failed to copy records";
        return false;
    }
    return true;
}

// Fills target in one of two ways and leaves result unset for most failures, for which
// factoryRestore then supplies its general text.
bool PresetCopyCommands::buildFactoryDatabase(const std::string& folder, const std::string& target, Json::Value& result)
{
    const fs::path factoryDatabase = fs::path(folder) / FactoryDatabase;
    std::error_code error;
    // A dangling symbolic link counts as existing here and is then refused, instead of falling
    // through to the preset files.
    if (fs::exists(fs::symlink_status(factoryDatabase, error))) {
        if (!isRegularFile(factoryDatabase))
            return false;
        return fs::copy_file(factoryDatabase, target, fs::copy_options::overwrite_existing, error) && !error;
    }

    SQLiteKeyedTable table(target, PresetStore::TableName, PresetStore::KeyColumn);
    if (!table.createTable(PresetStore::layout()) || !PresetsDatabaseFile::createBlocksTable(target))
        return false;
    if (!table.beginTransaction())
        return false;
    bool written = true;
    // Gaps in the numbering are allowed: a missing file is skipped, while an entry that is not a
    // regular file fails the whole build.
    for (unsigned number = FirstFactoryPreset; written && number <= PresetStore::MaxPreset; ++number) {
        const fs::path file = fs::path(folder) / (std::to_string(number) + ".json");
        if (!fs::exists(fs::symlink_status(file, error)))
            continue;
        if (!isRegularFile(file)) {
            written = false;
            break;
        }
        std::ifstream stream(file, std::ios::binary);
        std::string text;
        readStreamToString(stream, text);
        Json::Value preset;
        parseJsonText(text, preset, false);
        if (!preset.isObject())
            continue;
        // An object without members, or with nothing but nulls, gets no row.
        bool anyValue = false;
        for (const std::string& member : preset.getMemberNames())
            anyValue = anyValue || !JsonRead::field(preset, member).isNull();
        if (anyValue)
            written = table.insertOrReplace(std::to_string(number), preset);
    }
    // A failed insert and a failed commit both end in a rollback, so the user copies below start
    // from committed rows.
    if (!written || !table.endTransaction()) {
        table.rollbackTransaction();
        return false;
    }
    // Preset 76 lands on 1, 77 on 2 and so on; the source rows stay in place.
    if (!PresetStore::copyRange(table, FirstFactoryPreset, PresetStore::MaxPreset, FirstUserCopy, everyDestination)) {
        result = "failed to copy records";
        return false;
    }
    return true;
}

bool PresetCopyCommands::factoryRestore(const Json::Value& folder, Json::Value& result)
{
    // A plain name keeps the path joined below inside the presets folder.
    if (!folder.isString() || !DataFolderPath::isPlainName(folder.asString())) {
        result = "missing or invalid 'folderName' param";
        return false;
    }
    const ModelPaths paths = getModelPaths();
    const fs::path source = fs::path(paths.presetsFolder()) / folder.asString();
    std::error_code error;
    if (fs::symlink_status(source, error).type() != fs::file_type::directory) {
        result = "can't find factoryPresets folder - Problem while performing Factory Restore";
        return false;
    }

    const std::string target = paths.presetsDatabase;
    // The same folder as the live file, so the rename stays within one file system. Leftovers of
    // an interrupted restore are cleared before building.
    const std::string building = target + ".restore";
    removeDatabaseFiles(building);
    bool restored = false;
    Json::Value buildResult;
    try {
        std::string reason;
        // The chain stops at the first failure; reason stays empty unless the check was reached
        // and filled it.
        restored = buildFactoryDatabase(source.string(), building, buildResult)
                   && PresetsDatabaseFile::check(building, reason) && PresetsDatabaseFile::sync(building);
        if (!restored && !reason.empty())
            std::cout << "Factory presets refused: " << reason << std::endl;
        if (restored) {
            setOwnerWritable(building);
            // The store must let go of the live file before another takes its name.
            m_config.presets.release();
            PresetsDatabaseFile::settle(target);
            fs::rename(building, target);
            // The folder is synced as well, because the rename is a change to the folder entry. A
            // bare file name has no parent path, hence ".".
            const fs::path parent = fs::path(target).parent_path();
            PresetsDatabaseFile::sync(parent.empty() ? std::string(".") : parent.string());
        }
    } catch (const std::exception&) {
        // The file system refused the rename, or a preset file could not be read.
        restored = false;
    }
    // After a successful rename the building name is already gone; after a failure this clears the
    // partial file.
    removeDatabaseFiles(building);
    // The store follows the file now in place, whichever it is; nobody is told.
    m_config.presets.resume();
    if (!restored) {
        result = buildResult.isString() ? buildResult : Json::Value("Problem while performing Factory Restore");
        return false;
    }
    // Runs after resume, so it works on the restored database.
    m_config.presets.repairRecords();
    return true;
}

int PresetCopyCommands::copyPresets(Kst::Console*, const Kst::GlobalAddress&, const Json::Value& params, Json::Value&,
                                    Json::Value& result)
{
    const char* const errors[] = {"missing or invalid 'begName' param", "missing or invalid 'endName' param",
                                  "missing or invalid 'dstName' param"};
    unsigned numbers[3];
    // The index ties each parameter to its error text. A parameter left out reads as null and
    // fails isString.
    for (Json::ArrayIndex i = 0; i < 3; ++i) {
        const Json::Value& id = params[i];
        if (!id.isString() || !PresetStore::isValidPresetId(id.asString())) {
            result = errors[i];
            return MoravexCommand::Error;
        }
        numbers[i] = static_cast<unsigned>(std::atoi(id.asCString()));
    }
    if (!checkRange(numbers[0], numbers[1], numbers[2], result))
        return MoravexCommand::Error;
    // Destinations outside the recall list are skipped without an error, so Complete does not mean
    // that each one was written.
    if (!copyRows(numbers[0], numbers[1], numbers[2], true)) {
        result = "Problem while copying database";
        return MoravexCommand::Error;
    }
    return MoravexCommand::Complete;
}

int PresetCopyCommands::factoryRestoreCommand(Kst::Console*, const Kst::GlobalAddress&, const Json::Value& params,
                                              Json::Value&, Json::Value& result)
{
    return factoryRestore(params[0], result) ? MoravexCommand::Complete : MoravexCommand::Error;
}
