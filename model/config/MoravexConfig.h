#pragma once

#include "common/JsonRead.h"
#include "common/SQLiteKeyedTable.h"
#include "common/SignalChainConfig.h"
#include "config/CommandProgress.h"
#include "objects/ObjectCallbackOwner.h"
#include "objects/OxaObject.h"

#include <json/json.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct InitStartupOptions;
class PresetStorageSVCallback;

namespace KstStorage {
class SQLiteDataBlockProvider;
} // namespace KstStorage

namespace Kst {
class Console;
class DeviceDesign;
class Node;
} // namespace Kst

// The node's configuration object "Config": the front door for everything
// that concerns the configuration as a whole. It registers the node's
// configuration commands with the JSON-RPC registry, runs requests written
// into its "Command" SV, owns the presets table, keeps the snapshot of the
// settings, rebuilds the signal chain (VD 1) from a built configuration and
// stores the working copy a while after the last change.
class MoravexConfig : public Kst::OxaObject, public Kst::ObjectCallbackOwner, public SignalChainConfig
{
public:
    static constexpr Kst::UWord ClassId = 1742;
    static constexpr Kst::UWord CommandSvId = 101;
    static constexpr Kst::UWord ConfigSvId = 102;
    static constexpr Kst::UWord ProgressSvId = 105;
    // The autosave waits this long after the last change of a setting.
    static constexpr int AutoSaveDelayMs = 5000;
    // Commands that mark the preset modified themselves store at the next tick.
    static constexpr int SoonMs = 50;
    // The working copy follows a loaded preset this long after the load.
    static constexpr int LoadedPresetSaveMs = 500;
    // Presets are numbered up to MaxPreset; the preset chain is VD PresetVdId.
    static constexpr unsigned MaxPreset = 100;
    static constexpr Kst::UByte PresetVdId = 1;
    static constexpr const char* InvalidPresetIdText = "Missing or invalid 'PresetID' parameter";

    // The registry's handler form, called with this object: a member
    // function or a command class's static function.
    typedef std::function<int(MoravexConfig& config, Kst::Console* console, const Kst::GlobalAddress& requester,
                              const Json::Value& params, Json::Value& state, Json::Value& result)>
        CommandHandler;

    MoravexConfig(Kst::ULong objectId, Kst::UWord classId, const Kst::OxaString& name,
                  const Kst::OxaObjectStructureBase* structure);
    explicit MoravexConfig(Kst::UWord classId);
    ~MoravexConfig() override;

    void init(const Kst::OxaObjectSettings& settings) override;
    void onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source) override;
    // Counts the autosave down; the children are not ticked.
    void tick(Kst::ULong elapsedMs) override;
    void releaseCallback(Kst::ObjectCallback* callback) override;

    // Power-up start: empties VD 1, prepares the presets store, finds the
    // settings object (Kst::KstException without it), watches both VDs and
    // sends the power-up load.
    void initStartup(const InitStartupOptions& options);

    // Autosave.
    void noteSettingChanged(Kst::SVBase& sv, bool changed);
    void setPresetIsModified(bool modified);
    void setAutoSaveCountdown(int milliseconds) { m_autoSaveCountdown = milliseconds; }
    int autoSaveCountdown() const { return m_autoSaveCountdown; }
    void setStorePending(bool pending) { m_storePending = pending; }
    bool isStorePending() const { return m_storePending; }
    void setAutoSaveEnabled(bool enabled) { m_autoSaveEnabled = enabled; }
    void setAutoSaveAllowed(bool allowed) { m_autoSaveAllowed = allowed; }
    bool isAutoSaveEnabled() const { return m_autoSaveEnabled && m_autoSaveAllowed; }

    // Presets: ids, the recall list, the table and the two records.
    static bool isValidPresetId(const std::string& text);
    bool isInRecallList(unsigned long number);
    bool isInRecallList(const std::string& text);
    void setUpPresetStore();
    bool deletePreset(const std::string& id);
    // Writes the preset record as the row of the id and the globals record,
    // both in one transaction: false, and neither written, on any failure.
    bool storePresetAndGlobals(const std::string& id);
    // {"name": name, "presetID": id} into the settings object's "PresetNameChange".
    void notifyPresetName(const std::string& name, const std::string& id);
    SQLiteKeyedTable& presets() { return m_presets; }
    Json::Value& presetRecord() { return m_presetRecord; }
    Json::Value& globals() { return m_globals; }
    // The builder configuration of the loaded preset.
    const Json::Value& getBuilderConfig() const override { return JsonRead::field(m_presetRecord, "BuilderConfig"); }
    Json::Value& builderOutput() { return m_builderOutput; }
    // A built configuration that stands for none: {"isEmpty": true}, or an
    // object whose "isEmpty" is true.
    static bool isMarkedEmpty(const Json::Value& built);
    // The data-block store over the presets database; none before the
    // presets store was set up.
    KstStorage::SQLiteDataBlockProvider* getDataBlockProvider() { return m_dataBlockProvider.get(); }

    // Preset ranges and the factory presets.
    bool copyPresetRange(unsigned first, unsigned last, unsigned firstDestination, Json::Value& result,
                         bool onlyRecallable);
    bool factoryRestore(const Json::Value& folder, Json::Value& result);

    // Settings as texts, read and written as the requester.
    bool copyAllObjectSvs(Json::Value& texts, const std::string& vd, const std::string& object,
                          const Kst::GlobalAddress& requester = Kst::InternalAddress());
    bool copyPresetObjectSvs(Json::Value& presetTexts, Json::Value& currentTexts, const std::string& vd,
                             const std::string& object, bool withCurrent,
                             const Kst::GlobalAddress& requester = Kst::InternalAddress());
    bool pasteObjectSvs(const Json::Value& texts, const std::string& vd, const std::string& object,
                        const Kst::GlobalAddress& requester = Kst::InternalAddress());
    bool writeObjectSvs(const Json::Value& texts, const std::string& vd, const std::string& object,
                        const Kst::GlobalAddress& requester = Kst::InternalAddress());
    // The node's password enters the global snapshot only sealed.
    void collectSettings(Json::Value& preset, Json::Value& global, bool withGlobals,
                         const Kst::GlobalAddress& requester = Kst::InternalAddress());
    // A sealed password is opened again; one that does not open is left alone.
    void applySettings(const Json::Value& preset, const Json::Value& global,
                       const Kst::GlobalAddress& requester = Kst::InternalAddress());
    static void wizardResetSettings(Json::Value& snapshot);

    // The signal chain.
    bool applyBuilderOutput(const Json::Value& built, Json::Value& result);
    void instantiateDesign(Kst::DeviceDesign& design, Kst::Node& node);
    bool loadBuilderTemplates(Json::Value& result);
    // Refreshes every SV of VD 1 while it is marked inactive.
    void refreshPresetVd();
    // The built configuration as "Config" shows it (back quotes).
    std::string configText();
    void setConfigText(const std::string& text);
    // {"Channel_1_Mute": "On", ... "Channel_6_Mute": "On"} for "ZoneGains".
    static Json::Value muteRecord();

    // The builder run and the settings carried across a change of configuration.
    void adjustForHardwareVersion(Json::Value& builderConfig);
    // Builds into builderOutput(); false, with the builder's texts in the result, on failure.
    bool runBuilder(const Json::Value& builderConfig, Json::Value& result);
    void listLinkedObjects(const Json::Value& oldConfig, Json::Value& list);
    void applyLinkedObjectSettings(const Json::Value& snapshot, const Json::Value& list);
    void applyCrossoverDefaults(const Json::Value& oldConfig, const Json::Value& newConfig);
    void _makeListOfHwlOnOff(const Json::Value& oldConfig, Json::Value& snapshot, Json::Value& list);
    void _processListOfHwlOnOff(const Json::Value& newConfig, Json::Value& snapshot, const Json::Value& list);

    // Progress of the running command, published in "Progress".
    void startProgress();
    void advanceProgress(float delta, float steps);
    void tickProgress();
    const CommandProgress& progress() const { return m_progress; }

    // The signal generator's route, kept for the input routing.
    void setSignalGenRoute(Kst::Long route) override { m_signalGenRoute = route; }
    Kst::Long signalGenRoute() const { return m_signalGenRoute; }
    // The input router's source names: 15 texts (7 on an unknown hardware version).
    void getInputRouterSourceNames(Json::Value& result);
    // Adler-32 of a whole file; 0 without one.
    static Kst::ULong fileChecksum(const std::string& path);

    Kst::Node& node();
    // A text SV of the settings object "Settings", as the model reads and writes it.
    std::string settingsText(const char* name);
    void setSettingsText(const char* name, const std::string& text);

    // Appends a message to a command's result text.
    static void appendResult(Json::Value& result, const std::string& message);

    // The 22 commands in registration order; no handler: not available yet.
    struct CommandEntry
    {
        const char* name;
        CommandHandler handler;
    };
    static const std::vector<CommandEntry>& commands();

private:
    void construct();
    Kst::OxaObject& settingsObject();
    void watch(Kst::OxaObject& vd);
    bool copyRange(SQLiteKeyedTable& table, unsigned first, unsigned last, unsigned firstDestination,
                   bool onlyRecallable);
    bool buildFactoryDatabase(const std::string& folder, const std::string& target, Json::Value& result);
    // Runs the wizard's choice-record operation; the object model's lookup
    // error while the node has no wizard.
    template <class Operation>
    int wizardChoices(Operation operation);

    int notAvailable(const std::string& method, Json::Value& result);
    bool isPresetModified();
    bool hasWizard();
    // Checks a command's preset id (and the recall list); false with the
    // failure text in the result.
    bool presetIdParam(const Json::Value& params, bool recallList, const char* invalidText, std::string& id,
                       Json::Value& result);
    int load(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params, Json::Value& state,
             Json::Value& result);
    int loadFromDatabase(const std::string& id, const Json::Value& params, const Kst::GlobalAddress& requester,
                         Json::Value& state, Json::Value& result);
    int loadSettings(const std::string& id, const Json::Value& params, const Kst::GlobalAddress& requester,
                     Json::Value& state, Json::Value& result);
    // Puts back what the load replaced and resumes autosave without arming it.
    int failLoad(const Json::Value& state);
    static bool mutesOnLoad(const std::string& id, const Json::Value& params, const Json::Value& storedGlobals);
    int store(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params, Json::Value& state,
              Json::Value& result);
    int reconfig(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                 Json::Value& state, Json::Value& result);
    int deleteCommand(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                      Json::Value& state, Json::Value& result);
    int copyPresetsCommand(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                           Json::Value& state, Json::Value& result);
    int factoryRestoreCommand(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                              Json::Value& state, Json::Value& result);
    int wizardChoicesStoreCommand(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                                  Json::Value& state, Json::Value& result);
    int wizardChoicesRestoreCommand(Kst::Console* console, const Kst::GlobalAddress& requester,
                                    const Json::Value& params, Json::Value& state, Json::Value& result);
    int wizardChoicesDefaultCommand(Kst::Console* console, const Kst::GlobalAddress& requester,
                                    const Json::Value& params, Json::Value& state, Json::Value& result);

    Json::Value m_builderOutput;
    Kst::Long m_signalGenRoute = 0;
    int m_autoSaveCountdown = 0;
    Kst::OxaObject* m_settingsPO = nullptr;
    Kst::UWord m_presetIsModifiedId = 0;
    Kst::UWord m_loadedPresetIdId = 0;
    std::vector<std::unique_ptr<PresetStorageSVCallback>> m_ownedCallbacks;
    bool m_autoSaveAllowed = false;
    bool m_autoSaveEnabled = false;
    bool m_templatesLoaded = false;
    SQLiteKeyedTable m_presets;
    Json::Value m_presetRecord;
    Json::Value m_globals;
    bool m_storePending = false;
    // Set by a load that worked since the last power-up start.
    bool m_loadSucceeded = false;
    std::unique_ptr<KstStorage::SQLiteDataBlockProvider> m_dataBlockProvider;
    CommandProgress m_progress;
};
