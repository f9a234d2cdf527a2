#pragma once

#include <json/json.h>

#include <string>

class ConfigAccess;

// "Reconfig": replaces the signal chain with a new configuration and carries
// the settings of the objects that remain across. The request names either a
// builder configuration ("Builder"), an already built configuration, or
// nothing (the templates' default is built). A built configuration is taken
// only when building its own ".builderConfig" again gives the same document.
// A failed run puts the builder configuration, the built configuration and
// "Config" back as they were and arms no autosave.
class ReconfigCommand
{
public:
    explicit ReconfigCommand(ConfigAccess& config);

    // The registry's status: complete or error, with the messages in result.
    int run(const Json::Value& params, Json::Value& result);

    // True when building the document's ".builderConfig" again (in "ViraRI"
    // mode when it holds the measuring object) gives the document itself, or
    // when it is the empty configuration.
    static bool isRebuildOf(const Json::Value& built);

private:
    struct Request
    {
        bool builder = false;
        bool usePresetMutes = false;
        Json::Value configuration;
    };
    static Request read(const Json::Value& params);
    bool buildGiven(const Request& request, Json::Value& result);
    // The rebuild and the carry-over; false with the messages in result.
    bool replaceChain(const Request& request, const Json::Value& source, Json::Value& result);
    // Puts back what the command replaced, and the autosave gate when the
    // command had cleared it; the registry's error status.
    int fail(bool gateCleared);

    ConfigAccess& m_config;
    Json::Value m_oldBuilderConfig;
    Json::Value m_oldBuilderOutput;
    std::string m_oldConfigText;
};
