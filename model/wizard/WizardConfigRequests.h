#pragma once

#include <json/json.h>

#include <string>

class WizardContext;

namespace Kst {
class OxaObject;
} // namespace Kst

// The wizard's requests to the node's configuration object "Config". They go
// to the command registry as values, never as text, so no name can change a
// request, and run as the model's own requester; none waits for its answer.
// How the last one ended is read from the object's "Command:Status".
class WizardConfigRequests
{
public:
    enum class CommandEnd
    {
        Pending,
        Complete,
        Error
    };

    explicit WizardConfigRequests(WizardContext& context);

    void storePreset();
    void loadPreset();
    void enableAutoSave(bool enable);
    // The working preset's name.
    void setPresetName(const std::string& name);
    // Sends the Reconfig of a built configuration.
    void sendReconfig(const Json::Value& built);
    // Rebuilds the signal chain from a builder configuration at once; throws
    // when the configuration object is busy or the rebuild fails.
    void rebuild(const Json::Value& builderConfig);
    // A copy of the BuilderConfig of the configuration object's loaded preset.
    Json::Value loadedBuilderConfig();
    // The builder's templates, which name the processor's own inputs.
    void loadBuilderTemplates();

    // The "Command:Status" text of the configuration object, empty without one.
    std::string commandStatus();
    // How the configuration command the wizard sent last (such as "Load")
    // ended. Pending while any command waits: another command's end may
    // show while ours is still queued.
    CommandEnd sentCommandEnd(const std::string& command);

    // Every readable SV of that object of the "Preset" virtual device back to
    // its default. Never fails outwards.
    void resetPresetObjectSVs(const std::string& objectName);

private:
    void send(const char* method, const Json::Value& params, const char* id);
    Kst::OxaObject& configObject();

    WizardContext& m_context;
};
