#pragma once

#include <json/json.h>

class ConfigAccess;

// The names of the input router's fifteen sources: the seven built-in
// inputs from the builder templates, then the eight option-card channels as
// the card of this hardware version names them.
class InputRouterSourceNames
{
public:
    static void fill(ConfigAccess& config, Json::Value& result);
};
