#pragma once

#include <json/json.h>

#include <string>

class ConfigAccess;

namespace Kst {
class Console;
class GlobalAddress;
class OxaObject;
} // namespace Kst

// The configuration object's copy and paste of one object's settings,
// "CopyObjectSVs", "CopyObjectSVs2", "PasteObjectSVs" (each reads and sets as
// its sender), and the setup wizard's choice record: "WizardChoicesStore",
// "WizardChoicesRestore", "WizardChoicesDefault".
class ObjectSettingsCommands
{
public:
    explicit ObjectSettingsCommands(ConfigAccess& config);

    int copyObjectSvs(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                      Json::Value& state, Json::Value& result);
    int copyObjectSvs2(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                       Json::Value& state, Json::Value& result);
    int pasteObjectSvs(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                       Json::Value& state, Json::Value& result);
    int wizardChoicesStoreCommand(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                                  Json::Value& state, Json::Value& result);
    int wizardChoicesRestoreCommand(Kst::Console* console, const Kst::GlobalAddress& requester,
                                    const Json::Value& params, Json::Value& state, Json::Value& result);
    int wizardChoicesDefaultCommand(Kst::Console* console, const Kst::GlobalAddress& requester,
                                    const Json::Value& params, Json::Value& state, Json::Value& result);

    // A feedback-suppression object ("Hwl..."): pasted twice with "Hwl" held
    // at "Off", the second time with the signal chain inactive, then "Hwl"
    // set to its pasted text.
    bool pasteHwl(const Json::Value& texts, const std::string& vd, const std::string& object,
                  const Kst::GlobalAddress& requester);

private:
    int copy(const Kst::GlobalAddress& requester, const Json::Value& params, Json::Value& result, bool all);
    Kst::OxaObject* findObject(const std::string& vd, const std::string& object, const Kst::GlobalAddress& requester);

    ConfigAccess& m_config;
};
