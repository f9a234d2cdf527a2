#pragma once

#include "common/SignalChainConfig.h"
#include "config/AutoSave.h"
#include "config/ConfigAccess.h"
#include "config/ConfigProgress.h"
#include "config/FileChecksumCommand.h"
#include "config/NodeSettings.h"
#include "config/ObjectSettingsCommands.h"
#include "config/PresetChain.h"
#include "config/PresetCopyCommands.h"
#include "config/PresetExportCommands.h"
#include "config/PresetQueryCommands.h"
#include "config/PresetStore.h"
#include "config/PresetStoreCommands.h"
#include "config/SettingsCarryOver.h"
#include "config/SettingsTexts.h"
#include "objects/ObjectCallbackOwner.h"
#include "objects/OxaObject.h"

#include <json/json.h>

#include <functional>
#include <memory>
#include <vector>

struct InitStartupOptions;
class PresetStorageSVCallback;

namespace Kst {
class Console;
} // namespace Kst

// The node's configuration object "Config": the front door for everything
// that concerns the configuration as a whole. It registers the node's
// configuration commands with the JSON-RPC registry and runs requests
// written into its "Command" SV. Its parts: the presets store, the node's
// settings object, the autosave, the signal chain, the settings as texts
// and their carry-over, and the progress of a command. Each command group
// reaches them through one ConfigAccess.
class MoravexConfig : public Kst::OxaObject, public Kst::ObjectCallbackOwner, public SignalChainConfig
{
public:
    static constexpr Kst::UWord ClassId = 1742;
    static constexpr Kst::UWord CommandSvId = 101;
    static constexpr Kst::UWord ConfigSvId = 102;
    static constexpr Kst::UWord ProgressSvId = 105;

    // The registry's handler form, called with this object.
    typedef std::function<int(MoravexConfig& config, Kst::Console* console, const Kst::GlobalAddress& requester,
                              const Json::Value& params, Json::Value& state, Json::Value& result)>
        CommandHandler;
    // The 22 commands in registration order.
    struct CommandEntry
    {
        const char* name;
        CommandHandler handler;
    };
    static const std::vector<CommandEntry>& commands();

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

    PresetStore& presetStore() { return m_presets; }
    NodeSettings& nodeSettings() { return m_settings; }
    AutoSave& autoSave() { return m_autoSave; }
    PresetChain& chain() { return m_chain; }
    SettingsTexts& settingsTexts() { return m_texts; }
    ConfigProgress& progress() { return m_progress; }
    PresetStoreCommands& presetCommands() { return m_storeCommands; }
    PresetCopyCommands& copyCommands() { return m_copyCommands; }
    ConfigAccess& access() { return m_access; }

    // The builder configuration of the loaded preset.
    const Json::Value& getBuilderConfig() const override { return m_presets.builderConfig(); }
    // The signal generator's route, kept for the input routing.
    void setSignalGenRoute(Kst::Long route) override { m_signalGenRoute = route; }
    Kst::Long signalGenRoute() const { return m_signalGenRoute; }

private:
    void watch(Kst::OxaObject& vd);

    PresetStore m_presets;
    NodeSettings m_settings;
    AutoSave m_autoSave{m_settings};
    ConfigProgress m_progress;
    PresetChain m_chain{*this, ConfigSvId, m_progress};
    SettingsTexts m_texts{*this, m_presets, m_progress};
    SettingsCarryOver m_carryOver{*this, m_texts};
    ConfigAccess m_access{*this, m_presets, m_settings, m_autoSave, m_chain, m_texts, m_carryOver, m_progress};
    PresetStoreCommands m_storeCommands{m_access};
    PresetQueryCommands m_queryCommands{m_access};
    PresetCopyCommands m_copyCommands{m_access};
    ObjectSettingsCommands m_objectCommands{m_access};
    PresetExportCommands m_exportCommands{m_access};
    FileChecksumCommand m_fileCommand{m_access};
    Kst::Long m_signalGenRoute = 0;
    std::vector<std::unique_ptr<PresetStorageSVCallback>> m_ownedCallbacks;
};
