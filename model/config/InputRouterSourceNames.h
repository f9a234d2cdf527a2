#pragma once

#include <json/json.h>

#include <string>
#include <vector>

class ConfigAccess;

namespace Kst {
class OxaObject;
} // namespace Kst

// The names of the input router's fifteen sources: the seven built-in
// inputs from the builder templates, then the eight option-card channels as
// the card of this hardware version names them.
class InputRouterSourceNames
{
public:
    static void getInputRouterSourceNames(ConfigAccess& config, Json::Value& result);
    // The eight channel names of an option card: the Dante card's own
    // names, or the Wex link card's "channel:name".
    static std::vector<std::string> cardChannelNames(Kst::OxaObject& card, bool wexlink);
};
