#pragma once

#include <json/json.h>

#include <string>

class MoravexConfig;

namespace Kst {
class Console;
class GlobalAddress;
} // namespace Kst

// The configuration object's copy and paste of one object's settings:
// "CopyObjectSVs", "CopyObjectSVs2", "PasteObjectSVs". Each reads and sets
// as its sender.
class ObjectSettingsCommands
{
public:
    static int copyObjectSvs(MoravexConfig& config, Kst::Console* console, const Kst::GlobalAddress& requester,
                             const Json::Value& params, Json::Value& state, Json::Value& result);
    static int copyObjectSvs2(MoravexConfig& config, Kst::Console* console, const Kst::GlobalAddress& requester,
                              const Json::Value& params, Json::Value& state, Json::Value& result);
    static int pasteObjectSvs(MoravexConfig& config, Kst::Console* console, const Kst::GlobalAddress& requester,
                              const Json::Value& params, Json::Value& state, Json::Value& result);

    // A feedback-suppression object ("Hwl..."): pasted twice with "Hwl" held
    // at "Off", the second time with the signal chain inactive, then "Hwl"
    // set to its pasted text.
    static bool pasteHwl(MoravexConfig& config, const Json::Value& texts, const std::string& vd,
                         const std::string& object, const Kst::GlobalAddress& requester);
};
