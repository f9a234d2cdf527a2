#include "config/MoravexConfig.h"

#include "base/Exceptions.h"
#include "common/InitStartupOptions.h"
#include "common/JsonRead.h"
#include "common/ModelPaths.h"
#include "common/MoravexCommand.h"
#include "config/ConfigCarryOver.h"
#include "config/DataFolderPath.h"
#include "config/FileChecksumCommand.h"
#include "config/InactiveScope.h"
#include "config/InputRouterSourceNames.h"
#include "config/MoravexConfigBuilder.h"
#include "config/ObjectSettingsCommands.h"
#include "config/PasswordSeal.h"
#include "config/PresetChainDesign.h"
#include "config/PresetExportCommands.h"
#include "config/PresetQueryCommands.h"
#include "config/PresetStorageSVCallback.h"
#include "config/PresetsDatabaseFile.h"
#include "config/ReadStreamToString.h"
#include "config/RecallingScope.h"
#include "config/ReconfigCommand.h"
#include "config/SettingsSnapshot.h"
#include "config/WizardChoiceRecordKeeper.h"
#include "laws/ControlLawStringFormat.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/VD.h"
#include "parsers/DeviceDesign.h"
#include "statevars/SVBase.h"
#include "storage/SQLiteDataBlockProvider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace {

const char* const PresetsTable = "Presets";
const char* const KeyColumn = "NameID";
const char* const GlobalsKey = "globals";
const char* const FactoryFolder = "FactoryPresets";
const char* const FactoryDatabase = "FactoryPresets.db";
const unsigned FirstFactoryPreset = 76;
const unsigned FirstUserCopy = 1;

const Kst::InternalAddress& internal()
{
    static const Kst::InternalAddress address;
    return address;
}

std::string presetsDatabasePath()
{
    return getModelPaths().presetsDatabase;
}

// The record whose member names are the columns of a whole-row read.
Json::Value emptyPresetRecord()
{
    Json::Value record(Json::objectValue);
    record["Settings"] = "";
    record["PresetName"] = "";
    record["BuilderConfig"] = "";
    return record;
}

Json::Value presetsLayout()
{
    Json::Value layout = emptyPresetRecord();
    layout["keyID"] = KeyColumn;
    return layout;
}

Json::Value emptyGlobals()
{
    Json::Value globals(Json::objectValue);
    globals[GlobalsKey]["Settings"] = Json::Value(Json::objectValue);
    return globals;
}

// The "Settings" of a global-settings record {"globals": {"Settings": ...}}.
const Json::Value& settingsOfGlobals(const Json::Value& globals)
{
    return JsonRead::field(JsonRead::field(globals, GlobalsKey), "Settings");
}

Json::Value& storedPassword(Json::Value& global)
{
    return global["Node"][SettingsSnapshot::RootSvs]["Password"];
}

bool hasStoredPassword(const Json::Value& global)
{
    const Json::Value& rootSvs = JsonRead::field(JsonRead::field(global, "Node"), SettingsSnapshot::RootSvs);
    return rootSvs.isObject() && rootSvs.isMember("Password");
}

void removeStoredPassword(Json::Value& global)
{
    global["Node"][SettingsSnapshot::RootSvs].removeMember("Password");
}

bool isRegularFile(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::regular;
}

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
    fs::permissions(path,
                    (current | fs::perms::owner_read | fs::perms::owner_write)
                        & ~(fs::perms::group_write | fs::perms::others_write),
                    error);
}

} // namespace

MoravexConfig::MoravexConfig(Kst::ULong objectId, Kst::UWord classId, const Kst::OxaString& name,
                             const Kst::OxaObjectStructureBase* structure)
    : Kst::OxaObject(objectId, classId, name, structure)
    , m_presets(presetsDatabasePath(), PresetsTable, KeyColumn)
{
    construct();
}

MoravexConfig::MoravexConfig(Kst::UWord classId)
    : Kst::OxaObject(classId)
    , m_presets(presetsDatabasePath(), PresetsTable, KeyColumn)
{
    construct();
}

void MoravexConfig::construct()
{
    // The table opens its connection in its constructor; it is not kept open.
    m_presets.close();
}

MoravexConfig::~MoravexConfig()
{
    if (MoravexCommand* registry = MoravexCommand::existingInstance())
        registry->unregisterMethods(this);
    m_builderOutput = Json::Value();
    m_dataBlockProvider.reset();
    m_ownedCallbacks.clear();
}

void MoravexConfig::init(const Kst::OxaObjectSettings& settings)
{
    Kst::OxaObject::init(settings);
    MoravexCommand& registry = MoravexCommand::instance();
    for (const CommandEntry& command : commands()) {
        const std::string name = command.name;
        const CommandHandler handler = command.handler;
        if (handler) {
            registry.registerMethod(
                name,
                [this, handler](Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                                Json::Value& state, Json::Value& result) {
                    return handler(*this, console, requester, params, state, result);
                },
                this);
        } else {
            registry.registerMethod(
                name,
                [this, name](Kst::Console*, const Kst::GlobalAddress&, const Json::Value&, Json::Value&,
                             Json::Value& result) { return notAvailable(name, result); },
                this);
        }
    }

    std::error_code error;
    if (!fs::exists(presetsDatabasePath(), error) || !m_presets.tableExists()) {
        Json::Value ignored;
        factoryRestore(Json::Value(FactoryFolder), ignored);
    }
}

const std::vector<MoravexConfig::CommandEntry>& MoravexConfig::commands()
{
    // In registration order; a command without a handler answers that it is
    // not available yet.
    static const std::vector<CommandEntry> table = {
        {"Load", &MoravexConfig::load},
        {"Store", &MoravexConfig::store},
        {"Delete", &MoravexConfig::deleteCommand},
        {"Reconfig", &MoravexConfig::reconfig},
        {"Get", &PresetQueryCommands::get},
        {"CopyObjectSVs", &ObjectSettingsCommands::copyObjectSvs},
        {"CopyObjectSVs2", &ObjectSettingsCommands::copyObjectSvs2},
        {"PasteObjectSVs", &ObjectSettingsCommands::pasteObjectSvs},
        {"StorePresetFiles", &PresetExportCommands::storePresetFiles},
        {"CopyPresets", &MoravexConfig::copyPresetsCommand},
        {"FactoryRestore", &MoravexConfig::factoryRestoreCommand},
        {"SetPresetName", &PresetQueryCommands::setPresetName},
        {"SetPreset", &PresetQueryCommands::setPreset},
        {"GetInputRouterSourceNames", &InputRouterSourceNames::command},
        {"EnDisAutoSave", &PresetExportCommands::enDisAutoSave},
        {"BuildDB", &PresetExportCommands::buildDb},
        {"TestSave", &PresetExportCommands::testSave},
        {"TestLoad", &PresetExportCommands::testLoad},
        {"WizardChoicesStore", &MoravexConfig::wizardChoicesStoreCommand},
        {"WizardChoicesRestore", &MoravexConfig::wizardChoicesRestoreCommand},
        {"WizardChoicesDefault", &MoravexConfig::wizardChoicesDefaultCommand},
        {"CopyFileChecksum", &FileChecksumCommand::copyFileChecksum},
    };
    return table;
}

void MoravexConfig::onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source)
{
    Kst::OxaObject::onSvChange(sv, changed, source);
    if (sv->getId() != CommandSvId)
        return;
    std::string text = sv->getValueString(internal(), Kst::ControlLawStringFormat(6, 0), false);
    if (text.empty())
        return;
    backquotesToQuotes(text);
    MoravexCommand::instance().process(nullptr, source, text);
}

void MoravexConfig::tick(Kst::ULong elapsedMs)
{
    if (!m_autoSaveEnabled || !m_autoSaveAllowed) {
        m_autoSaveCountdown = 0;
        return;
    }
    if (m_autoSaveCountdown == 0)
        return;
    m_autoSaveCountdown -= static_cast<int>(std::min<Kst::ULong>(elapsedMs, AutoSaveDelayMs * 2));
    if (m_autoSaveCountdown > 0)
        return;
    m_autoSaveCountdown = 0;
    Json::Value request;
    request["method"] = "Store";
    request["params"].append("0");
    request["id"] = "model_store";
    MoravexCommand::instance().execute(nullptr, request);
}

void MoravexConfig::releaseCallback(Kst::ObjectCallback* callback)
{
    const auto found = std::find_if(
        m_ownedCallbacks.begin(), m_ownedCallbacks.end(),
        [callback](const std::unique_ptr<PresetStorageSVCallback>& owned) { return owned.get() == callback; });
    if (found != m_ownedCallbacks.end())
        m_ownedCallbacks.erase(found);
}

Kst::Node& MoravexConfig::node()
{
    Kst::Device* device = getDevice();
    if (!device)
        throw Kst::KstException("the configuration object is not in a device");
    return device->getNode();
}

Kst::OxaObject& MoravexConfig::settingsObject()
{
    if (!m_settingsPO)
        throw Kst::KstException("the configuration object has no settings object");
    return *m_settingsPO;
}

void MoravexConfig::watch(Kst::OxaObject& vd)
{
    auto callback = std::make_unique<PresetStorageSVCallback>(*this);
    vd.addCallback(callback.get());
    m_ownedCallbacks.push_back(std::move(callback));
}

void MoravexConfig::initStartup(const InitStartupOptions& options)
{
    m_ownedCallbacks.clear();
    m_loadSucceeded = false;
    Kst::Node& theNode = node();
    clearPresetVd(theNode);
    setUpPresetStore();

    m_settingsPO = nullptr;
    m_presetIsModifiedId = 0;
    m_loadedPresetIdId = 0;
    try {
        Kst::OxaObject* settings = theNode.getNodeVD()->getObjectByName("Settings", internal(), true);
        const Kst::UWord loadedId = settings->getSvId("LoadedPresetID", internal(), true);
        const Kst::UWord modifiedId = settings->getSvId("PresetIsModified", internal(), true);
        m_settingsPO = settings;
        m_loadedPresetIdId = loadedId;
        m_presetIsModifiedId = modifiedId;
    } catch (const Kst::KstException&) {
        throw Kst::KstException("the node has no settings object with the preset state");
    }

    watch(*theNode.getNodeVD());
    if (theNode.hasVD(PresetVdId, internal()))
        watch(*theNode.getVD(PresetVdId, internal()));

    if (options.loadPowerUpPreset) {
        Json::Value request;
        request["method"] = "Load";
        request["params"].append("0");
        request["params"].append(options.muteAll ? "Mute All" : "Check Current");
        MoravexCommand::instance().execute(nullptr, request);
    }
    if (options.enableAutosave)
        m_autoSaveEnabled = true;
}

void MoravexConfig::noteSettingChanged(Kst::SVBase& sv, bool changed)
{
    if (!isAutoSaveEnabled() || sv.isSensor() || !changed)
        return;
    const bool inPreset = sv.isInPreset();
    const bool inCurrent = sv.isInCurrent();
    if (inPreset) {
        setPresetIsModified(true);
        m_autoSaveCountdown = AutoSaveDelayMs;
    }
    if (inCurrent) {
        if (m_settingsPO && sv.getOwner() == m_settingsPO && sv.getId() == m_presetIsModifiedId)
            return;
        if (!inPreset) {
            m_autoSaveCountdown = AutoSaveDelayMs;
            m_storePending = true;
        }
    }
}

void MoravexConfig::setPresetIsModified(bool modified)
{
    settingsObject().setSvValue<Kst::ULong>(m_presetIsModifiedId, modified ? 1 : 0, internal());
}

bool MoravexConfig::isValidPresetId(const std::string& text)
{
    const long number = std::atol(text.c_str());
    if (number < 0 || number > static_cast<long>(MaxPreset))
        return false;
    char printed[16];
    std::snprintf(printed, sizeof printed, "%ld", number);
    return text == printed;
}

bool MoravexConfig::isInRecallList(unsigned long number)
{
    if (number > MaxPreset)
        return false;
    Kst::OxaObject& settings = settingsObject();
    const Kst::UWord listId = settings.getSvId("PresetRecallList", internal(), true);
    const double value = settings.getSv(listId, internal())->getValueUnits(internal(), false);
    const unsigned long count = static_cast<unsigned long>(value) + 1;
    return count > 25 || number <= count;
}

bool MoravexConfig::isInRecallList(const std::string& text)
{
    const long number = std::atol(text.c_str());
    return number >= 0 && isInRecallList(static_cast<unsigned long>(number));
}

void MoravexConfig::setUpPresetStore()
{
    m_presetRecord = emptyPresetRecord();
    m_globals = emptyGlobals();
    if (m_dataBlockProvider)
        return;
    m_dataBlockProvider = std::make_unique<KstStorage::SQLiteDataBlockProvider>(presetsDatabasePath());
    // A whole database written as a block must be a presets database and nothing more.
    m_dataBlockProvider->setDatabaseCheck([](const std::string& path) {
        std::string reason;
        if (PresetsDatabaseFile::check(path, reason))
            return true;
        std::cout << "Presets database refused: " << reason << std::endl;
        return false;
    });
}

void MoravexConfig::notifyPresetName(const std::string& name, const std::string& id)
{
    // The writer orders members by name, so "name" comes first.
    Json::Value notice(Json::objectValue);
    notice["name"] = name;
    notice["presetID"] = id;
    std::string text;
    writeJsonText(notice, text, true);
    Kst::OxaObject& settings = settingsObject();
    settings.setSvValue<Kst::OxaString>(settings.getSvId("PresetNameChange", internal(), true), Kst::OxaString(text),
                                        internal());
}

bool MoravexConfig::deletePreset(const std::string& id)
{
    try {
        if (!isValidPresetId(id) || !isInRecallList(id))
            return false;
        if (!m_presets.deleteRow(id))
            return false;
        if (id != "0") {
            notifyPresetName("Empty", id);
            Kst::OxaObject& settings = settingsObject();
            const std::string loaded = settings.getSv(m_loadedPresetIdId, internal())
                                           ->getValueString(internal(), Kst::ControlLawStringFormat(6, 0), false);
            if (loaded == id) {
                setPresetIsModified(true);
                m_autoSaveCountdown = SoonMs;
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool MoravexConfig::storePresetAndGlobals(const std::string& id)
{
    if (!m_presets.beginTransaction())
        return false;
    Json::Value row(Json::objectValue);
    for (const char* column : {"BuilderConfig", "PresetName", "Settings"})
        row[column] = JsonRead::field(m_presetRecord, column);
    if (m_presets.insertOrReplace(id, row) && m_presets.storeRecord(m_globals) && m_presets.endTransaction())
        return true;
    m_presets.rollbackTransaction();
    return false;
}

bool MoravexConfig::copyRange(SQLiteKeyedTable& table, unsigned first, unsigned last, unsigned firstDestination,
                              bool onlyRecallable)
{
    if (!table.beginTransaction())
        return false;
    bool copied = true;
    try {
        for (unsigned source = first, destination = firstDestination; copied && source <= last;
             ++source, ++destination) {
            if (onlyRecallable && !isInRecallList(static_cast<unsigned long>(destination)))
                continue;
            const std::string from = std::to_string(source);
            const std::string to = std::to_string(destination);
            if (table.copyRow(from, to))
                continue;
            // A source without a row (or with nothing in it) leaves the destination without one.
            Json::Value row = emptyPresetRecord();
            copied = table.selectColumns(from, row);
            for (const std::string& column : row.getMemberNames())
                copied = copied && JsonRead::field(row, column).isNull();
            copied = copied && table.deleteRow(to);
        }
    } catch (...) {
        copied = false;
    }
    if (copied && table.endTransaction())
        return true;
    table.rollbackTransaction();
    return false;
}

bool MoravexConfig::copyPresetRange(unsigned first, unsigned last, unsigned firstDestination, Json::Value& result,
                                    bool onlyRecallable)
{
    if (last < first) {
        result = "invalid because beg < end";
        return false;
    }
    const unsigned long end = static_cast<unsigned long>(firstDestination) + (last - first);
    if (firstDestination <= last && end >= first) {
        result = "destination range overlaps source range";
        return false;
    }
    if (end > MaxPreset) {
        result = "destination range goes beyond maximum preset";
        return false;
    }
    if (!copyRange(m_presets, first, last, firstDestination, onlyRecallable)) {
        result = "failed to copy records";
        return false;
    }
    return true;
}

bool MoravexConfig::buildFactoryDatabase(const std::string& folder, const std::string& target, Json::Value& result)
{
    const fs::path factoryDatabase = fs::path(folder) / FactoryDatabase;
    std::error_code error;
    if (fs::exists(fs::symlink_status(factoryDatabase, error))) {
        if (!isRegularFile(factoryDatabase))
            return false;
        return fs::copy_file(factoryDatabase, target, fs::copy_options::overwrite_existing, error) && !error;
    }

    SQLiteKeyedTable table(target, PresetsTable, KeyColumn);
    if (!table.createTable(presetsLayout()) || !PresetsDatabaseFile::createBlocksTable(target))
        return false;
    if (!table.beginTransaction())
        return false;
    bool written = true;
    for (unsigned number = FirstFactoryPreset; written && number <= MaxPreset; ++number) {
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
        bool anyValue = false;
        for (const std::string& member : preset.getMemberNames())
            anyValue = anyValue || !JsonRead::field(preset, member).isNull();
        if (anyValue)
            written = table.insertOrReplace(std::to_string(number), preset);
    }
    if (!written || !table.endTransaction()) {
        table.rollbackTransaction();
        return false;
    }
    if (!copyRange(table, FirstFactoryPreset, MaxPreset, FirstUserCopy, false)) {
        result = "failed to copy records";
        return false;
    }
    return true;
}

bool MoravexConfig::factoryRestore(const Json::Value& folder, Json::Value& result)
{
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

    // The new database is built beside the live one and checked before it
    // takes its place in one rename; a failure leaves the live one as it was.
    const std::string target = paths.presetsDatabase;
    const std::string building = target + ".restore";
    removeDatabaseFiles(building);
    bool restored = false;
    Json::Value buildResult;
    try {
        std::string reason;
        restored = buildFactoryDatabase(source.string(), building, buildResult)
                   && PresetsDatabaseFile::check(building, reason) && PresetsDatabaseFile::sync(building);
        if (!restored && !reason.empty())
            std::cout << "Factory presets refused: " << reason << std::endl;
        if (restored) {
            setOwnerWritable(building);
            m_presets.close();
            if (m_dataBlockProvider)
                m_dataBlockProvider->close();
            PresetsDatabaseFile::settle(target);
            fs::rename(building, target);
            const fs::path parent = fs::path(target).parent_path();
            PresetsDatabaseFile::sync(parent.empty() ? std::string(".") : parent.string());
        }
    } catch (...) {
        restored = false;
    }
    removeDatabaseFiles(building);
    // The store follows the file now in place, whichever it is; nobody is told.
    if (m_dataBlockProvider && !m_dataBlockProvider->isOpen())
        m_dataBlockProvider->reopen();
    if (!restored) {
        result = buildResult.isString() ? buildResult : Json::Value("Problem while performing Factory Restore");
        return false;
    }
    if (!m_presetRecord.isObject())
        m_presetRecord = emptyPresetRecord();
    if (!m_globals.isObject())
        m_globals = emptyGlobals();
    return true;
}

bool MoravexConfig::copyAllObjectSvs(Json::Value& texts, const std::string& vd, const std::string& object,
                                     const Kst::GlobalAddress& requester)
{
    try {
        return SettingsSnapshot(node(), requester).copyAllObjectSvs(texts, vd, object);
    } catch (...) {
        return false;
    }
}

bool MoravexConfig::copyPresetObjectSvs(Json::Value& presetTexts, Json::Value& currentTexts, const std::string& vd,
                                        const std::string& object, bool withCurrent,
                                        const Kst::GlobalAddress& requester)
{
    try {
        return SettingsSnapshot(node(), requester)
            .copyPresetObjectSvs(presetTexts, currentTexts, vd, object, withCurrent);
    } catch (...) {
        return false;
    }
}

bool MoravexConfig::pasteObjectSvs(const Json::Value& texts, const std::string& vd, const std::string& object,
                                   const Kst::GlobalAddress& requester)
{
    try {
        return SettingsSnapshot(node(), requester).pasteObjectSvs(texts, vd, object);
    } catch (...) {
        return false;
    }
}

bool MoravexConfig::writeObjectSvs(const Json::Value& texts, const std::string& vd, const std::string& object,
                                   const Kst::GlobalAddress& requester)
{
    try {
        return SettingsSnapshot(node(), requester).writeObjectSvs(texts, vd, object);
    } catch (...) {
        return false;
    }
}

void MoravexConfig::collectSettings(Json::Value& preset, Json::Value& global, bool withGlobals,
                                    const Kst::GlobalAddress& requester)
{
    Json::Value stored;
    if (withGlobals) {
        Json::Value row = emptyGlobals();
        m_presets.loadRecord(row);
        stored = settingsOfGlobals(row);
    }
    SettingsSnapshot(node(), requester).collect(preset, global, withGlobals, stored);
    if (!withGlobals || !hasStoredPassword(global))
        return;
    Json::Value& password = storedPassword(global);
    if (!password.isString())
        return;
    try {
        password = PasswordSeal(getModelPaths().presetsKeyFile).seal(password.asString());
    } catch (const std::exception&) {
        // Never kept in clear: without a key the password is not stored.
        removeStoredPassword(global);
        std::cout << "The password could not be protected and is not stored" << std::endl;
    }
}

void MoravexConfig::applySettings(const Json::Value& preset, const Json::Value& global,
                                  const Kst::GlobalAddress& requester)
{
    Json::Value globalTexts = global;
    if (hasStoredPassword(globalTexts)) {
        Json::Value& password = storedPassword(globalTexts);
        std::string text;
        if (PasswordSeal::isSealed(password) && PasswordSeal(getModelPaths().presetsKeyFile).open(password, text)) {
            password = text;
        } else if (!password.isString()) {
            removeStoredPassword(globalTexts);
            std::cout << "The stored password could not be opened; the password is left as it is" << std::endl;
        }
    }
    const auto progress = [this](Json::ArrayIndex count) {
        if (!m_progress.isActive())
            return;
        if (count > 0)
            advanceProgress(0.0f, static_cast<float>(count));
        else
            tickProgress();
    };
    SettingsSnapshot(node(), requester).apply(preset, globalTexts, progress);
}

void MoravexConfig::wizardResetSettings(Json::Value& snapshot)
{
    SettingsSnapshot::wizardResetSettings(snapshot);
}

void MoravexConfig::getInputRouterSourceNames(Json::Value& result)
{
    InputRouterSourceNames::fill(*this, result);
}

Kst::ULong MoravexConfig::fileChecksum(const std::string& path)
{
    return FileChecksumCommand::checksum(path);
}

bool MoravexConfig::isMarkedEmpty(const Json::Value& built)
{
    const Json::Value& empty = JsonRead::field(built, "isEmpty");
    return empty.isBool() && empty.asBool();
}

void MoravexConfig::appendResult(Json::Value& result, const std::string& message)
{
    result = (result.isString() ? result.asString() : std::string()) + message;
}

bool MoravexConfig::applyBuilderOutput(const Json::Value& built, Json::Value& result)
{
    try {
        Kst::Node& theNode = node();
        if (built.isNull() || isMarkedEmpty(built)) {
            clearPresetVd(theNode);
            Kst::DeviceDesign design(0, Kst::OxaString());
            design.addInstance(PresetVdId, 1111, Kst::OxaString("Preset"), Kst::OxaObjectSettings());
            instantiateDesign(design, theNode);
            appendResult(result, "- Empty Config Complete");
            return true;
        }
        const Json::Value& grids = built.isObject() ? built["gridsOA"] : Json::Value::nullSingleton();
        if (!grids.isArray()) {
            appendResult(result, "- Reconfig Failed - No Config Grids Arrays");
            return false;
        }
        // Every design is laid out and every wire checked before the old
        // chain goes: a wiring failure keeps it.
        std::vector<std::unique_ptr<Kst::DeviceDesign>> designs;
        for (const Json::Value& grid : grids) {
            if (!grid.isObject() || !grid["Map"].isArray() || grid["Map"].empty())
                continue;
            auto design = std::make_unique<Kst::DeviceDesign>(0, Kst::OxaString());
            std::string failure;
            if (!PresetChainDesign(built, grid["Map"]).build(*design, failure)) {
                result = failure;
                return false;
            }
            checkClassesKnown(*design);
            designs.push_back(std::move(design));
        }
        for (const std::unique_ptr<Kst::DeviceDesign>& design : designs) {
            clearPresetVd(theNode);
            std::size_t objects = 0;
            for (const auto& instance : design->getInstances())
                objects += instance.getChildren().size();
            advanceProgress(0.0f, static_cast<float>(objects));
            instantiateDesign(*design, theNode);
        }
        appendResult(result, "- Reconfig Complete");
        return true;
    } catch (const Kst::KstException& failure) {
        appendResult(result, std::string("- Reconfig Failed: ") + failure.what());
        return false;
    }
}

void MoravexConfig::instantiateDesign(Kst::DeviceDesign& design, Kst::Node& node)
{
    design.instantiate(node);
    advanceProgress(0.4f, 1.0f);
    tickProgress();
    refreshPresetVd();
    advanceProgress(0.05f, 1.0f);
    tickProgress();
}

void MoravexConfig::refreshPresetVd()
{
    Kst::VD* vd = node().getVD(PresetVdId, internal());
    InactiveScope inactive(*vd);
    vd->refreshSvs(true);
}

bool MoravexConfig::loadBuilderTemplates(Json::Value& result)
{
    if (m_templatesLoaded)
        return true;
    try {
        std::ifstream stream(getModelPaths().templatesFile, std::ios::binary);
        std::string text;
        readStreamToString(stream, text);
        Json::Value templates;
        if (!stream.eof() || !parseJsonText(text, templates, false) || !templates.isObject())
            throw std::runtime_error("no templates");
        MoravexConfigBuilder::instance().setTemplates(templates);
        m_templatesLoaded = true;
        return true;
    } catch (...) {
        appendResult(result, "- Config Builder - problem while loading Builder templates");
        return false;
    }
}

void MoravexConfig::startProgress()
{
    m_progress.start();
    tickProgress();
}

void MoravexConfig::advanceProgress(float delta, float steps)
{
    m_progress.advance(delta, steps);
}

void MoravexConfig::tickProgress()
{
    if (m_progress.tick())
        MoravexCommand::instance().setProgress(m_progress.value());
}

int MoravexConfig::notAvailable(const std::string& method, Json::Value& result)
{
    result = method + " is not available yet";
    return MoravexCommand::Error;
}

int MoravexConfig::copyPresetsCommand(Kst::Console*, const Kst::GlobalAddress&, const Json::Value& params, Json::Value&,
                                      Json::Value& result)
{
    const char* const errors[] = {"missing or invalid 'begName' param", "missing or invalid 'endName' param",
                                  "missing or invalid 'dstName' param"};
    unsigned numbers[3];
    for (Json::ArrayIndex i = 0; i < 3; ++i) {
        const Json::Value& id = params[i];
        if (!id.isString() || !isValidPresetId(id.asString())) {
            result = errors[i];
            return MoravexCommand::Error;
        }
        numbers[i] = static_cast<unsigned>(std::atoi(id.asCString()));
    }
    const unsigned begin = numbers[0];
    const unsigned end = numbers[1];
    const unsigned destination = numbers[2];
    if (end < begin) {
        result = "invalid because beg < end";
        return MoravexCommand::Error;
    }
    if (destination + (end - begin) >= begin && destination <= end) {
        result = "destination range overlaps source range";
        return MoravexCommand::Error;
    }
    if (destination + (end - begin) > MaxPreset) {
        result = "destination range goes beyond maximum preset";
        return MoravexCommand::Error;
    }
    if (!copyPresetRange(begin, end, destination, result, true)) {
        result = "Problem while copying database";
        return MoravexCommand::Error;
    }
    return MoravexCommand::Complete;
}

int MoravexConfig::factoryRestoreCommand(Kst::Console*, const Kst::GlobalAddress&, const Json::Value& params,
                                         Json::Value&, Json::Value& result)
{
    return factoryRestore(params[0], result) ? MoravexCommand::Complete : MoravexCommand::Error;
}

bool MoravexConfig::hasWizard()
{
    try {
        return node().getNodeVD()->getObjectByName(Kst::OxaString("Wizard"), internal(), true) != nullptr;
    } catch (const Kst::KstException&) {
        return false;
    }
}

template <class Operation>
int MoravexConfig::wizardChoices(Operation operation)
{
    Kst::VD* nodeVd = node().getVDByName("Node", internal(), true);
    Kst::OxaObject* wizard = nodeVd->getObjectByName("Wizard", internal(), true);
    WizardChoiceRecordKeeper* keeper = dynamic_cast<WizardChoiceRecordKeeper*>(wizard);
    if (!keeper)
        throw Kst::BadObjectException(Kst::OxaString("Wizard"));
    operation(*keeper);
    return MoravexCommand::Complete;
}

int MoravexConfig::wizardChoicesStoreCommand(Kst::Console*, const Kst::GlobalAddress&, const Json::Value&, Json::Value&,
                                             Json::Value&)
{
    return wizardChoices([](WizardChoiceRecordKeeper& keeper) { keeper.wizardChoicesStore(); });
}

int MoravexConfig::wizardChoicesRestoreCommand(Kst::Console*, const Kst::GlobalAddress&, const Json::Value&,
                                               Json::Value&, Json::Value&)
{
    return wizardChoices([](WizardChoiceRecordKeeper& keeper) { keeper.wizardChoicesRestore(); });
}

int MoravexConfig::wizardChoicesDefaultCommand(Kst::Console*, const Kst::GlobalAddress&, const Json::Value&,
                                               Json::Value&, Json::Value&)
{
    return wizardChoices([](WizardChoiceRecordKeeper& keeper) { keeper.wizardChoicesDefault(); });
}

std::string MoravexConfig::settingsText(const char* name)
{
    Kst::OxaObject& settings = settingsObject();
    return settings.getSv(settings.getSvId(name, internal(), true), internal())
        ->getValueString(internal(), Kst::ControlLawStringFormat(6, 0), false);
}

void MoravexConfig::setSettingsText(const char* name, const std::string& text)
{
    Kst::OxaObject& settings = settingsObject();
    settings.getSv(settings.getSvId(name, internal(), true), internal())
        ->setValueString(Kst::OxaString(text), internal(), true);
}

bool MoravexConfig::isPresetModified()
{
    Kst::OxaObject& settings = settingsObject();
    return settings.getSv(m_presetIsModifiedId, internal())->getValueUnits(internal(), false) != 0.0;
}

std::string MoravexConfig::configText()
{
    return getSv(ConfigSvId, internal())->getValueString(internal(), Kst::ControlLawStringFormat(6, 0), false);
}

void MoravexConfig::setConfigText(const std::string& text)
{
    setSvValue<Kst::OxaString>(ConfigSvId, Kst::OxaString(text), internal());
}

void MoravexConfig::adjustForHardwareVersion(Json::Value& builderConfig)
{
    if (builderConfig.isNull())
        return;
    Kst::VD& nodeVd = *node().getNodeVD();
    const double version =
        nodeVd.getSv(nodeVd.getSvId("HardwareVersion", internal(), true), internal())->getValueUnits(internal(), false);
    if (std::lround(version) != 0)
        return;
    // Without an option card only the processor's own sources exist.
    const MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
    for (int input = 1; input <= 7; ++input)
        builder.setInputSource(builderConfig, input, input - 1);
}

bool MoravexConfig::runBuilder(const Json::Value& builderConfig, Json::Value& result)
{
    m_builderOutput = Json::Value();
    if (!loadBuilderTemplates(result))
        return false;
    if (builderConfig.isNull())
        return true;
    MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
    const auto session = builder.lockSession();
    Json::Value built;
    if (builder.buildConfig(built, builderConfig)) {
        m_builderOutput.swap(built);
        return true;
    }
    appendResult(result, "- Config Builder - problem while running Builder - " + builder.lastFailure() + " - "
                             + builder.lastError());
    return false;
}

void MoravexConfig::listLinkedObjects(const Json::Value& oldConfig, Json::Value& list)
{
    list = ConfigCarryOver(MoravexConfigBuilder::instance()).linkedObjects(oldConfig);
}

void MoravexConfig::applyLinkedObjectSettings(const Json::Value& snapshot, const Json::Value& list)
{
    if (!list.isObject())
        return;
    for (const std::string& linked : list.getMemberNames()) {
        const Json::Value& texts = snapshot["Preset"][linked];
        if (!texts.isObject() || !list[linked].isArray())
            continue;
        for (const Json::Value& object : list[linked])
            if (object.isString())
                pasteObjectSvs(texts, "Preset", object.asString());
    }
}

void MoravexConfig::applyCrossoverDefaults(const Json::Value& oldConfig, const Json::Value& newConfig)
{
    const Json::Value defaults =
        ConfigCarryOver(MoravexConfigBuilder::instance()).crossoverDefaults(oldConfig, newConfig);
    for (const std::string& object : defaults.getMemberNames())
        pasteObjectSvs(defaults[object], "Preset", object);
}

void MoravexConfig::_makeListOfHwlOnOff(const Json::Value& oldConfig, Json::Value& snapshot, Json::Value& list)
{
    ConfigCarryOver::makeListOfHwlOnOff(oldConfig, snapshot, list);
}

void MoravexConfig::_processListOfHwlOnOff(const Json::Value& newConfig, Json::Value& snapshot, const Json::Value& list)
{
    const Json::Value states = ConfigCarryOver::hwlOnOffStates(newConfig, snapshot, list);
    if (!states.isObject())
        return;
    try {
        Kst::VD* presetVd = node().getVDByName("Preset", internal(), true);
        for (const std::string& object : states.getMemberNames()) {
            if (!states[object].isString())
                continue;
            Kst::OxaObject* found = presetVd->getObjectByName(Kst::OxaString(object), internal(), true);
            found->getSv(found->getSvId("Hwl", internal(), true), internal())
                ->setValueString(Kst::OxaString(states[object].asString()), internal(), true);
        }
    } catch (...) {
        std::cout << "Failed in _processListOfHwlOnOff()" << std::endl;
    }
}

bool MoravexConfig::presetIdParam(const Json::Value& params, bool recallList, const char* invalidText, std::string& id,
                                  Json::Value& result)
{
    const Json::Value& first = params[0];
    if (!first.isString() || !isValidPresetId(first.asString())) {
        result = invalidText;
        return false;
    }
    id = first.asString();
    if (recallList && !isInRecallList(id)) {
        result = "Invalid 'PresetID' parameter";
        return false;
    }
    return true;
}

int MoravexConfig::reconfig(Kst::Console*, const Kst::GlobalAddress&, const Json::Value& params, Json::Value&,
                            Json::Value& result)
{
    return ReconfigCommand(*this).run(params, result);
}

int MoravexConfig::deleteCommand(Kst::Console*, const Kst::GlobalAddress&, const Json::Value& params, Json::Value&,
                                 Json::Value& result)
{
    std::string id;
    if (!presetIdParam(params, false, "Missing or invalid \"PresetID\" parameter", id, result))
        return MoravexCommand::Error;
    if (!deletePreset(id)) {
        result = "Delete preset failed";
        return MoravexCommand::Error;
    }
    return MoravexCommand::Complete;
}

int MoravexConfig::store(Kst::Console*, const Kst::GlobalAddress& requester, const Json::Value& params, Json::Value&,
                         Json::Value& result)
{
    std::string id;
    if (!presetIdParam(params, true, InvalidPresetIdText, id, result))
        return MoravexCommand::Error;
    // The model's own store of the working copy waits for a load that
    // worked, so a failed power-up never overwrites it.
    if (id == "0" && requester.getUserId() == internal().getUserId() && !m_loadSucceeded)
        return MoravexCommand::Complete;
    if (id != "0" && isMarkedEmpty(m_builderOutput)) {
        if (deletePreset(id))
            return MoravexCommand::Complete;
        result = "Delete preset failed";
        return MoravexCommand::Error;
    }
    std::string previous;
    try {
        previous = settingsText("LoadedPresetID");
        const bool named = params[1].isString();
        const std::string name = named ? params[1].asString() : settingsText("LoadedPresetName");
        collectSettings(m_presetRecord["Settings"], m_globals[GlobalsKey]["Settings"], true, requester);
        m_presetRecord["PresetName"] = name;
        if (!storePresetAndGlobals(id))
            throw std::runtime_error("not stored");
        m_storePending = false;
        if (id != "0") {
            setSettingsText("LoadedPresetID", id);
            if (named)
                setSettingsText("LoadedPresetName", name);
            notifyPresetName(name, id);
        }
    } catch (...) {
        result = "Problem while storing preset";
        return MoravexCommand::Error;
    }
    if (id == "0") {
        m_autoSaveCountdown = 0;
    } else if (previous != id) {
        setPresetIsModified(false);
        m_autoSaveCountdown = SoonMs;
    } else {
        const bool wasModified = isPresetModified();
        setPresetIsModified(false);
        m_autoSaveCountdown = wasModified ? SoonMs : 0;
    }
    return MoravexCommand::Complete;
}

int MoravexConfig::load(Kst::Console*, const Kst::GlobalAddress& requester, const Json::Value& params,
                        Json::Value& state, Json::Value& result)
{
    std::string id;
    if (!presetIdParam(params, true, InvalidPresetIdText, id, result))
        return state.isNull() ? MoravexCommand::Error : failLoad(state);
    if (state.isNull()) {
        m_autoSaveAllowed = false;
        startProgress();
        state = Json::Value(Json::objectValue);
        state["state"] = "load";
        // What a failed load puts back.
        state["previous"]["presetRecord"] = m_presetRecord;
        state["previous"]["builderOutput"] = m_builderOutput;
        state["previous"]["config"] = configText();
        return MoravexCommand::RunAgain;
    }
    const Json::Value& stateName = JsonRead::field(state, "state");
    const std::string stage = stateName.isString() ? stateName.asString() : std::string();
    if (stage == "load")
        return loadFromDatabase(id, params, requester, state, result);
    if (stage == "builder") {
        adjustForHardwareVersion(m_presetRecord["BuilderConfig"]);
        if (!runBuilder(getBuilderConfig(), result))
            return failLoad(state);
        advanceProgress(0.03f, 1.0f);
        tickProgress();
        state["state"] = "configBuilder";
        appendResult(result, "- Load [1.6]: builder is done");
        return MoravexCommand::RunAgain;
    }
    if (stage == "configBuilder") {
        advanceProgress(0.3f, 1.0f);
        try {
            if (!applyBuilderOutput(m_builderOutput, result))
                return failLoad(state);
        } catch (...) {
            appendResult(result, "- Problem while reconfiguring");
            return failLoad(state);
        }
        state["state"] = "settings";
        appendResult(result, "- Load [2]: configure");
        return MoravexCommand::RunAgain;
    }
    if (stage == "settings")
        return loadSettings(id, params, requester, state, result);
    result = "Unknown state: " + stage;
    return failLoad(state);
}

int MoravexConfig::loadFromDatabase(const std::string& id, const Json::Value& params,
                                    const Kst::GlobalAddress& requester, Json::Value& state, Json::Value& result)
{
    m_presetRecord["BuilderConfig"] = Json::Value();
    bool read = false;
    try {
        if (id != "0") {
            setPresetIsModified(false);
            // Global changes not yet stored go into the row before it is read.
            if (m_storePending) {
                collectSettings(m_presetRecord["Settings"], m_globals[GlobalsKey]["Settings"], true, requester);
                if (!m_presets.storeRecord(m_globals))
                    throw std::runtime_error("globals not stored");
                m_storePending = false;
            }
        }
        m_globals = emptyGlobals();
        if (!m_presets.loadRecord(m_globals))
            throw std::runtime_error("globals not read");
        const Json::Value& stored = settingsOfGlobals(m_globals);
        std::string key = id;
        if (id == "0") {
            bool skip = false;
            for (Json::ArrayIndex i = 1; i < params.size(); ++i)
                skip = skip || (params[i].isString() && params[i].asString() == "SkipPowerUp");
            const Json::Value& nodeSettings = stored["Node"]["Settings"];
            if (!skip && nodeSettings["PresetPowerup"].isString()
                && nodeSettings["PresetPowerup"].asString() == "Stored") {
                state["loadStored"] = true;
                if (nodeSettings["LoadedPresetID"].isString())
                    key = nodeSettings["LoadedPresetID"].asString();
            }
        }
        m_presetRecord = emptyPresetRecord();
        read = m_presets.selectColumns(key, m_presetRecord);
    } catch (...) {
        read = false;
    }
    if (!read) {
        result = "Load [1]: could not read the presets database";
        return failLoad(state);
    }
    result = "Load [1]: loaded from db";
    advanceProgress(0.02f, 1.0f);
    tickProgress();
    state["state"] = "builder";
    return MoravexCommand::RunAgain;
}

int MoravexConfig::loadSettings(const std::string& id, const Json::Value& params, const Kst::GlobalAddress& requester,
                                Json::Value& state, Json::Value& result)
{
    try {
        const Json::Value& stored = settingsOfGlobals(m_globals);
        bool empty = false;
        {
            RecallingScope recalling(settingsObject());
            if (!m_builderOutput.isObject()) {
                m_builderOutput = Json::Value(Json::objectValue);
                m_builderOutput["isEmpty"] = true;
            }
            empty = isMarkedEmpty(m_builderOutput);
            if (empty)
                wizardResetSettings(m_presetRecord["Settings"]);
            advanceProgress(0.15f, 1.0f);
            Json::Value hwlOnOff;
            _makeListOfHwlOnOff(getBuilderConfig(), m_presetRecord["Settings"], hwlOnOff);
            applySettings(JsonRead::field(m_presetRecord, "Settings"), stored, requester);
            if (mutesOnLoad(id, params, stored))
                pasteObjectSvs(muteRecord(), "Preset", "ZoneGains");
            if (hasWizard())
                wizardChoices([](WizardChoiceRecordKeeper& keeper) { keeper.wizardChoicesRestore(); });
            refreshPresetVd();
            _processListOfHwlOnOff(getBuilderConfig(), m_presetRecord["Settings"], hwlOnOff);
        }
        m_autoSaveAllowed = true;
        if (id != "0")
            setSettingsText("LoadedPresetID", id);
        const Json::Value& storedName = JsonRead::field(m_presetRecord, "PresetName");
        const std::string name = empty ? "Empty" : storedName.isString() ? storedName.asString() : std::string();
        if (settingsText("LoadedPresetName") != name)
            setSettingsText("LoadedPresetName", name);
        advanceProgress(0.05f, 1.0f);
        tickProgress();
        if (id != "0") {
            setPresetIsModified(false);
            m_autoSaveCountdown = LoadedPresetSaveMs;
        } else {
            m_autoSaveCountdown = 0;
            const Json::Value& loadStored = JsonRead::field(state, "loadStored");
            if (loadStored.isBool() && loadStored.asBool()) {
                const bool wasModified = isPresetModified();
                setPresetIsModified(false);
                if (wasModified)
                    m_autoSaveCountdown = AutoSaveDelayMs;
            }
        }
        appendResult(result, "- Load [3]: loaded sv settings");
        std::string text;
        writeJsonText(m_builderOutput, text, true);
        setConfigText(text);
    } catch (...) {
        appendResult(result, "- Problem while loading sv settings");
        return failLoad(state);
    }
    m_loadSucceeded = true;
    return MoravexCommand::Complete;
}

bool MoravexConfig::mutesOnLoad(const std::string& id, const Json::Value& params, const Json::Value& storedGlobals)
{
    if (id != "0")
        return true;
    bool checkCurrent = false;
    for (const Json::Value& param : params)
        checkCurrent = checkCurrent || (param.isString() && param.asString() == "Check Current");
    const Json::Value& mutes = storedGlobals["Node"]["Settings"]["MutesPowerup"];
    return !(checkCurrent && mutes.isString() && mutes.asString() == "Current");
}

Json::Value MoravexConfig::muteRecord()
{
    Json::Value mutes(Json::objectValue);
    for (int channel = 1; channel <= 6; ++channel)
        mutes["Channel_" + std::to_string(channel) + "_Mute"] = "On";
    return mutes;
}

int MoravexConfig::failLoad(const Json::Value& state)
{
    const Json::Value& previous = state["previous"];
    if (previous.isObject()) {
        m_presetRecord = previous["presetRecord"];
        m_builderOutput = previous["builderOutput"];
        try {
            setConfigText(previous["config"].asString());
        } catch (...) {
        }
    }
    try {
        settingsObject().setRecalling(false);
    } catch (...) {
    }
    m_autoSaveAllowed = true;
    m_autoSaveCountdown = 0;
    return MoravexCommand::Error;
}
