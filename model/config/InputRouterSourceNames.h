#pragma once

#include <json/json.h>

class MoravexConfig;

namespace Kst {
class Console;
class GlobalAddress;
} // namespace Kst

// The names of the input router's fifteen sources: the seven built-in
// inputs from the builder templates, then the eight option-card channels as
// the card of this hardware version names them.
class InputRouterSourceNames
{
public:
    static void fill(MoravexConfig& config, Json::Value& result);
    // "GetInputRouterSourceNames".
    static int command(MoravexConfig& config, Kst::Console* console, const Kst::GlobalAddress& requester,
                       const Json::Value& params, Json::Value& state, Json::Value& result);
};
