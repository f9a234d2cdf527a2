/*
 * Connects the configuration object to the JSON-RPC registry and to the node's VDs. init()
 * registers the command table, so a request from the registry or from text written into the
 * command SV ends in one of the command groups, which share one ConfigAccess. initStartup() sends
 * the power-up load through the same registry and therefore needs init() to have run. Callbacks
 * placed on the VDs are owned here and refer to the autosave and the progress, so they must not
 * outlive this object.
 */
#include "config/MoravexConfig.h"

#include "common/InitStartupOptions.h"
#include "common/ModelPaths.h"
#include "common/MoravexCommand.h"
#include "config/ConfigMethods.h"
#include "config/PresetStorageSVCallback.h"
#include "config/PresetsDatabaseFile.h"
#include "config/ReconfigCommand.h"
#include "laws/ControlLawStringFormat.h"
#include "objects/Node.h"
#include "objects/VD.h"
#include "statevars/SVBase.h"

#include <algorithm>
#include <filesystem>

namespace {

const char* const FactoryFolder = "FactoryPresets";

} // namespace

MoravexConfig::MoravexConfig(Kst::ULong objectId, Kst::UWord classId, const Kst::OxaString& name,
                             const Kst::OxaObjectStructureBase* structure)
    : Kst::OxaObject(objectId, classId, name, structure)
{
}

MoravexConfig::MoravexConfig(Kst::UWord classId)
    : Kst::OxaObject(classId)
{
}

MoravexConfig::~MoravexConfig()
{
    // The registered closures hold this pointer and must leave the registry before the object
    // goes. The registry itself may already be gone, hence the lookup that can give null.
    if (MoravexCommand* registry = MoravexCommand::existingInstance())
        registry->unregisterMethods(this);
    m_chain.built() = Json::Value();
    // Dropped while the autosave and progress members that the callbacks refer to still exist.
    m_ownedCallbacks.clear();
}

// The table is built once, on the first call, and serves every instance because each handler
// receives its object as an argument instead of capturing it. Reconfig spells out its parameters
// since run() takes just params and result; the other entries pass all five on. A new command
// needs an entry here and nothing in init().
const std::vector<MoravexConfig::CommandEntry>& MoravexConfig::commands()
{
    // In registration order. Every handler hands the registry's arguments
    // (console, requester, params, state, result) to its command group.
    static const std::vector<CommandEntry> table = {
        {ConfigMethods::Load, [](MoravexConfig& c, auto&&... a) { return c.m_storeCommands.load(a...); }},
        {ConfigMethods::Store, [](MoravexConfig& c, auto&&... a) { return c.m_storeCommands.store(a...); }},
        {"Delete", [](MoravexConfig& c, auto&&... a) { return c.m_storeCommands.deleteCommand(a...); }},
        {ConfigMethods::Reconfig,
         [](MoravexConfig& c, Kst::Console*, const Kst::GlobalAddress&, const Json::Value& params, Json::Value&,
            Json::Value& result) { return ReconfigCommand(c.m_access).run(params, result); }},
        {"Get", [](MoravexConfig& c, auto&&... a) { return c.m_queryCommands.get(a...); }},
        {"CopyObjectSVs", [](MoravexConfig& c, auto&&... a) { return c.m_objectCommands.copyObjectSvs(a...); }},
        {"CopyObjectSVs2", [](MoravexConfig& c, auto&&... a) { return c.m_objectCommands.copyObjectSvs2(a...); }},
        {"PasteObjectSVs", [](MoravexConfig& c, auto&&... a) { return c.m_objectCommands.pasteObjectSvs(a...); }},
        {"StorePresetFiles", [](MoravexConfig& c, auto&&... a) { return c.m_exportCommands.storePresetFiles(a...); }},
        {"CopyPresets", [](MoravexConfig& c, auto&&... a) { return c.m_copyCommands.copyPresets(a...); }},
        {"FactoryRestore", [](MoravexConfig& c, auto&&... a) { return c.m_copyCommands.factoryRestoreCommand(a...); }},
        {ConfigMethods::SetPresetName,
         [](MoravexConfig& c, auto&&... a) { return c.m_queryCommands.setPresetName(a...); }},
        {"SetPreset", [](MoravexConfig& c, auto&&... a) { return c.m_queryCommands.setPreset(a...); }},
        {"GetInputRouterSourceNames",
         [](MoravexConfig& c, auto&&... a) { return c.m_queryCommands.inputRouterSourceNames(a...); }},
        {ConfigMethods::EnDisAutoSave,
         [](MoravexConfig& c, auto&&... a) { return c.m_exportCommands.enDisAutoSave(a...); }},
        {"BuildDB", [](MoravexConfig& c, auto&&... a) { return c.m_exportCommands.buildDb(a...); }},
        {"TestSave", [](MoravexConfig& c, auto&&... a) { return c.m_exportCommands.testSave(a...); }},
        {"TestLoad", [](MoravexConfig& c, auto&&... a) { return c.m_exportCommands.testLoad(a...); }},
        {"WizardChoicesStore",
         [](MoravexConfig& c, auto&&... a) { return c.m_objectCommands.wizardChoicesStoreCommand(a...); }},
        {"WizardChoicesRestore",
         [](MoravexConfig& c, auto&&... a) { return c.m_objectCommands.wizardChoicesRestoreCommand(a...); }},
        {"WizardChoicesDefault",
         [](MoravexConfig& c, auto&&... a) { return c.m_objectCommands.wizardChoicesDefaultCommand(a...); }},
        {"CopyFileChecksum", [](MoravexConfig& c, auto&&... a) { return c.m_fileCommand.copyFileChecksum(a...); }},
    };
    return table;
}

void MoravexConfig::init(const Kst::OxaObjectSettings& settings)
{
    Kst::OxaObject::init(settings);
    MoravexCommand& registry = MoravexCommand::instance();
    for (const CommandEntry& command : commands()) {
        const CommandHandler handler = command.handler;
        // The closure keeps its own copy of the handler and binds this object to it. The last
        // argument marks the object as owner of the entry, which is what unregisterMethods(this)
        // in the destructor goes by.
        registry.registerMethod(
            command.name,
            [this, handler](Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                            Json::Value& state,
                            Json::Value& result) { return handler(*this, console, requester, params, state, result); },
            this);
    }

    // The model's start has already moved aside a file of the user's it cannot
    // read (PresetsDatabaseFile::keepIfUnreadable); checking again here would
    // wait out a held lock a second time.
    const std::string database = getModelPaths().presetsDatabase;
    // A database without content is filled from the factory folder already here, before
    // initStartup() asks for the power-up preset. The command group is called directly, not
    // through the registry. Its result is passed to the report when it is a string; otherwise the
    // report gets an empty text.
    if (PresetsDatabaseFile::holdsNothing(database)) {
        Json::Value result;
        const bool restored = m_copyCommands.factoryRestore(Json::Value(FactoryFolder), result);
        PresetsDatabaseFile::reportFactoryRestore(database, restored, result.isString() ? result.asString() : "");
    }
}

void MoravexConfig::onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source)
{
    Kst::OxaObject::onSvChange(sv, changed, source);
    // Other SVs get the base class's handling alone. The changed flag is not tested for the
    // command SV, so writing the same request again runs it again whenever the write is reported
    // here.
    if (sv->getId() != CommandSvId)
        return;
    std::string text = sv->getValueString(Kst::InternalAddress(), Kst::ControlLawStringFormat(6, 0), false);
    // An emptied SV carries no request and is not handed to the registry.
    if (text.empty())
        return;
    // Lets a request be written with backquotes where JSON needs double quotes: {`method`:`Load`}
    // is processed as {"method":"Load"}.
    backquotesToQuotes(text);
    // No console belongs to a request that came through an SV, so null is passed; the writer's
    // address stands in as requester.
    MoravexCommand::instance().process(nullptr, source, text);
}

void MoravexConfig::tick(Kst::ULong elapsedMs)
{
    m_autoSave.tick(elapsedMs);
}

// Finds the callback by its address and destroys it, so the caller must not touch the pointer
// afterwards. A pointer that is not owned here is ignored.
void MoravexConfig::releaseCallback(Kst::ObjectCallback* callback)
{
    const auto found = std::find_if(
        m_ownedCallbacks.begin(), m_ownedCallbacks.end(),
        [callback](const std::unique_ptr<PresetStorageSVCallback>& owned) { return owned.get() == callback; });
    if (found != m_ownedCallbacks.end())
        m_ownedCallbacks.erase(found);
}

// The VD gets a raw pointer while ownership stays in m_ownedCallbacks. Moving the unique_ptr into
// the vector leaves the callback at the same address, so the pointer given to the VD stays valid.
void MoravexConfig::watch(Kst::OxaObject& vd)
{
    auto callback = std::make_unique<PresetStorageSVCallback>(m_autoSave, m_progress, *this);
    vd.addCallback(callback.get());
    m_ownedCallbacks.push_back(std::move(callback));
}

void MoravexConfig::initStartup(const InitStartupOptions& options)
{
    // Callbacks of an earlier start are dropped first, so that starting again does not leave two
    // on the same VD.
    m_ownedCallbacks.clear();
    // The autosave is told that nothing is loaded before the chain is emptied and the store set up
    // again.
    m_autoSave.setLoaded(false);
    Kst::Node& node = m_access.node();
    m_chain.clear();
    m_presets.setUpPresetStore();
    // Throws without the settings object, which ends the start here: no VD is watched and no load
    // is sent.
    m_settings.find(node);

    const Kst::InternalAddress internal;
    watch(*node.getNodeVD());
    // The preset VD may be absent, so it is asked for before it is fetched; the node's own VD is
    // watched in either case.
    if (node.hasVD(PresetChain::PresetVdId, internal))
        watch(*node.getVD(PresetChain::PresetVdId, internal));

    // Sends the load as an ordinary request, with the preset number as text. With muteAll set it
    // reads {"method":"Load","params":["0","Mute All"]}; otherwise the second parameter is "Check
    // Current".
    if (options.loadPowerUpPreset) {
        Json::Value request;
        request["method"] = ConfigMethods::Load;
        request["params"].append("0");
        request["params"].append(options.muteAll ? "Mute All" : "Check Current");
        MoravexCommand::instance().execute(nullptr, request);
    }
    // Comes after the load request. Without the option the autosave's enabled state is left as it
    // was, not switched off.
    if (options.enableAutosave)
        m_autoSave.setEnabled(true);
}
