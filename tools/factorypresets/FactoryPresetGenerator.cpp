/*
 * Runs the model in this process and uses its live signal chain to turn builder configurations
 * into preset records. Making a preset starts the model on first use, builds the configuration,
 * drops objects of unregistered classes, applies the rest to the chain and collects the settings
 * back from it. The preset files are those records as text, and the database is made from such
 * files by the model's own restore, then completed with the global rows. All of this shares one
 * model and one chain, so each preset replaces the chain of the one before, and calls must not
 * overlap.
 */
#include "FactoryPresetGenerator.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "common/ChildObject.h"
#include "common/ModelPaths.h"
#include "common/MoravexCommand.h"
#include "common/SQLiteKeyedTable.h"
#include "config/MoravexConfig.h"
#include "config/MoravexConfigBuilder.h"
#include "config/PresetFile.h"
#include "config/PresetsDatabaseFile.h"
#include "config/SettingsSnapshot.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaObjectFactory.h"
#include "objects/VD.h"
#include "runtime/ModelRuntime.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The factory reports an unknown name by throwing, so the exception is the answer "no" here. Other
// kinds of exception pass through.
bool isRegistered(const std::string& className)
{
    try {
        Kst::OxaObjectFactory::classIdFromName(Kst::OxaString(className));
        return true;
    } catch (const Kst::KstException&) {
        return false;
    }
}

// Looked up afresh on each call, and usable only while the model device runs. The cast to a
// reference throws if the object found is of another class.
MoravexConfig& configObject()
{
    return dynamic_cast<MoravexConfig&>(findChildObject(*modelDevice()->getNode().getNodeVD(), "Config"));
}

} // namespace

FactoryPresetGenerator::FactoryPresetGenerator(const std::string& resourcesFolder, const std::string& workFolder)
    : m_resources(resourcesFolder)
    , m_work(workFolder)
{
}

// Undoes start() in reverse order: first the device, then the thread's setup. Without a start
// there is nothing to undo.
FactoryPresetGenerator::~FactoryPresetGenerator()
{
    if (!m_started)
        return;
    stopModelDevice();
    onModelThreadFinished();
}

// The list is built on the first call and then shared. Numbers follow from position: the default
// is 76 and the 24 variants run from 77 to 100, so "Mono 4-Way", third in the list, is 79.
// Inserting a variant anywhere but at the end renumbers those after it.
const std::vector<FactoryPresetGenerator::Preset>& FactoryPresetGenerator::presets()
{
    static const std::vector<Preset> list = [] {
        const char* const variants[] = {
            "Mono 2-Way",
            "Mono 3-Way",
            "Mono 4-Way",
            "Mono Fullrange with Mono Sub",
            "Mono 2-Way with Mono Sub",
            "Mono 3-Way with Mono Sub",
            "Mono Fullrange with Aux Fed Sub",
            "Mono x2 Fullrange",
            "Mono x2 2-Way",
            "Mono x2 3-Way",
            "Mono x2 Fullrange with Mono Sub",
            "Mono x2 2-Way with Mono Sub",
            "Mono x3 Fullrange",
            "Mono x3 2-Way",
            "Mono x3 Fullrange with Mono Sub",
            "Stereo Fullrange",
            "Stereo 2-Way",
            "Stereo 3-Way",
            "Stereo Fullrange with Mono Sub",
            "Stereo Fullrange with Stereo Subs",
            "Stereo 2-Way with Stereo Subs",
            "LCR Fullrange",
            "LCR 2-Way",
            "LCR Fullrange with Mono Sub",
        };
        std::vector<Preset> made{{76, "Default", ""}};
        int number = 77;
        for (const char* variant : variants)
            made.push_back({number++, variant, variant});
        return made;
    }();
    return list;
}

bool FactoryPresetGenerator::start(std::string& failure)
{
    if (m_started)
        return true;
    // The paths must be set before the device starts, as the model takes its files from them. The
    // presets database lies in the work folder, so the resources folder is not where it is
    // written.
    setModelPaths(ModelPaths::inXmlFolder(m_resources + "/xml/", m_work + "/Presets.db"));
    onModelThreadStarted();
    // Set before the device is started, so that the destructor also cleans up after a start that
    // fails halfway.
    m_started = true;
    if (!startModelDevice()) {
        failure = "the model does not start from " + m_resources;
        return false;
    }
    Json::Value result;
    if (!configObject().chain().loadTemplates(result)) {
        failure = result.asString();
        return false;
    }
    return true;
}

// Works in two passes: the first finds the names of objects whose class is unknown, the second
// removes these names from the grids, the wires and the entries of a copy. All three must agree,
// or a grid cell or wire would name an object that has no entry.
Json::Value FactoryPresetGenerator::withoutMissingClasses(const Json::Value& built)
{
    std::set<std::string> missing;
    for (const std::string& name : built.getMemberNames()) {
        const Json::Value& entry = built[name];
        // The output also holds members that are not objects of the chain, such as the grids and
        // wires. They are passed over, and the object test comes first because an array cannot be
        // indexed by a name.
        if (!entry.isObject() || !entry["ClassName"].isString() || isRegistered(entry["ClassName"].asString()))
            continue;
        missing.insert(name);
        const std::string className = entry["ClassName"].asString();
        // The list grows over all presets made by this generator, so a class is looked up before
        // it is added.
        if (std::find(m_leftOut.begin(), m_leftOut.end(), className) == m_leftOut.end())
            m_leftOut.push_back(className);
    }
    Json::Value kept = built;
    for (Json::Value& grid : kept["gridsOA"]) {
        // A column is kept even when all its cells go, so the columns after it keep their index.
        // Inside a column the cells close up: [A, X, B] without X becomes [A, B].
        Json::Value columns(Json::arrayValue);
        for (const Json::Value& column : grid["Map"]) {
            Json::Value cells(Json::arrayValue);
            for (const Json::Value& cell : column) {
                if (!missing.count(cell.asString()))
                    cells.append(cell);
            }
            columns.append(cells);
        }
        grid["Map"] = columns;
    }
    Json::Value wires(Json::arrayValue);
    for (const Json::Value& wire : kept["wires"]) {
        // Losing either end is enough to drop the wire.
        if (!missing.count(wire[0][0].asString()) && !missing.count(wire[1][0].asString()))
            wires.append(wire);
    }
    kept["wires"] = wires;
    for (const std::string& name : missing)
        kept.removeMember(name);
    return kept;
}

// Leaves record untouched on failure, as it is assigned only after the last step that can fail.
// The chain, however, may have changed by then.
bool FactoryPresetGenerator::makePreset(const Preset& preset, Json::Value& record, std::string& failure)
{
    if (!start(failure))
        return false;
    MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
    Json::Value builderConfig = builder.defaultConfig();
    if (!preset.crossoverVariant.empty()) {
        builder.setItem(builderConfig, "Out_CrossoverIIR", preset.crossoverVariant, 8, 1);
        // The variant is read back from the same position, which shows whether it was really
        // placed; otherwise a preset could carry the name of a variant it does not hold.
        if (builder.crossoverVariantAt(builderConfig, 8, 1) != preset.crossoverVariant) {
            failure = "preset " + std::to_string(preset.number) + ": the variant cannot be placed";
            return false;
        }
    }
    Json::Value built;
    if (!builder.buildConfig(built, builderConfig)) {
        failure = "preset " + std::to_string(preset.number) + ": " + builder.lastError();
        return false;
    }
    MoravexConfig& config = configObject();
    Json::Value result;
    // The settings are collected from the live objects, so the build has to be applied to the
    // chain first.
    if (!config.chain().applyBuilderOutput(withoutMissingClasses(built), result)) {
        failure = "preset " + std::to_string(preset.number) + ": " + result.asString();
        return false;
    }
    Json::Value settings;
    Json::Value unused;
    config.settingsTexts().collectSettings(settings, unused, false);
    Json::Value chain(Json::objectValue);
    // Only objects that PresetFile keeps go into the record, which makes it the reduced form.
    for (const std::string& object : settings["Preset"].getMemberNames()) {
        if (PresetFile::isKeptObject(object))
            chain[object] = settings["Preset"][object];
    }
    record = Json::Value(Json::objectValue);
    record["BuilderConfig"] = builderConfig;
    record["PresetName"] = preset.name;
    record["Settings"] = Json::Value(Json::objectValue);
    // With no kept objects the member is left out rather than written empty.
    if (!chain.empty())
        record["Settings"]["Preset"] = chain;
    // This is the text "null", not a JSON null.
    record["Settings"]["Node"]["Wizard"]["ChoicesFromLastSetupApply"] = "null";
    return true;
}

std::string FactoryPresetGenerator::fileText(const Json::Value& record)
{
    return PresetFile::text(record);
}

// Stops at the first preset that fails and leaves the files written so far. The folder must exist
// already, as opening a file does not create it.
bool FactoryPresetGenerator::writePresetFiles(const std::string& folder, std::string& failure)
{
    for (const Preset& preset : presets()) {
        Json::Value record;
        if (!makePreset(preset, record, failure))
            return false;
        const fs::path file = fs::path(folder) / (std::to_string(preset.number) + ".json");
        const std::string text = fileText(record);
        std::ifstream existing(file, std::ios::binary);
        std::stringstream current;
        current << existing.rdbuf();
        // A file that already has the same bytes is not rewritten and keeps its time stamp. Both
        // streams are binary, so line ends are compared and written as they are.
        if (existing && current.str() == text)
            continue;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            failure = "cannot write " + file.string();
            return false;
        }
    }
    return true;
}

// Needs the whole set of preset files in the folder, 76.json to 100.json. The database is built at
// the model's own path in the work folder and copied to its destination as the last step.
bool FactoryPresetGenerator::writeDatabase(const std::string& presetFolder, const std::string& database,
                                           std::string& failure)
{
    if (!start(failure))
        return false;
    // The configuration object's own restore builds the rows 76 to 100 and 1 to 25.
    const fs::path staging = fs::path(m_work) / "FactoryPresets";
    std::error_code error;
    // Files of an earlier run must not reach the restore, so the staging folder starts empty and
    // receives just the listed presets.
    fs::remove_all(staging, error);
    fs::create_directories(staging);
    for (const Preset& preset : presets()) {
        const std::string name = std::to_string(preset.number) + ".json";
        fs::copy_file(fs::path(presetFolder) / name, staging / name, error);
        if (error) {
            failure = "missing preset file " + name + " in " + presetFolder;
            return false;
        }
    }
    MoravexConfig& config = configObject();
    Json::Value result;
    // The argument is the name of the staging folder inside the work folder, so the two texts must
    // stay the same.
    if (!config.copyCommands().factoryRestore(Json::Value("FactoryPresets"), result)) {
        failure = result.asString();
        return false;
    }

    // The globals of a fresh model running the default chain, without the password.
    Json::Value record;
    // Called for its effect on the chain: the default preset has to be the one running when the
    // globals are collected below. The record itself is not used further.
    if (!makePreset(presets().front(), record, failure))
        return false;
    Json::Value preset;
    Json::Value global;
    SettingsSnapshot(modelDevice()->getNode(), Kst::InternalAddress()).collect(preset, global, true, Json::Value());
    // Removed before the globals are wrapped for storage, so neither of the two rows written from
    // them contains it.
    global["Node"][SettingsSnapshot::RootSvs].removeMember("Password");

    const std::string built = getModelPaths().presetsDatabase;
    SQLiteKeyedTable table(built, "Presets", "NameID");
    Json::Value globals;
    globals["Settings"] = global;
    // The calls run left to right and stop at the first failure. Row "0" is copied from 76, which
    // the restore must have written before, and the three writes are committed together by
    // endTransaction.
    if (!table.beginTransaction() || !table.copyRow("76", "0") || !table.insertOrReplace("globals", globals)
        || !table.insertOrReplace("globalDefaults", globals) || !table.endTransaction()) {
        failure = "cannot write the factory database rows";
        return false;
    }
    // Closed before the file is checked and copied, so that this connection no longer holds it.
    table.close();
    std::string reason;
    // Checked before the copy, so a database that fails leaves the file at the destination as it
    // was.
    if (!PresetsDatabaseFile::check(built, reason)) {
        failure = "the factory database fails its check: " + reason;
        return false;
    }
    // The result of this call is not looked at: a bare file name has no parent folder to make, and
    // if a needed folder is missing the copy fails and sets the error anew.
    fs::create_directories(fs::path(database).parent_path(), error);
    fs::copy_file(built, database, fs::copy_options::overwrite_existing, error);
    if (error) {
        failure = "cannot write " + database;
        return false;
    }
    return true;
}
