#pragma once

#include "scripting/CLuaVirtualMachine.h"
#include "scripting/LuaApi.h"

#include <string>

namespace KstTest {

// Runs a chunk as the program's own code (the state's real globals, where
// QRT's registration functions are callable) and returns its first result as
// a number, or `fallback` when it fails or gives no number.
inline double runTrusted(Kst::CLuaVirtualMachine& vm, const std::string& chunk, double fallback = -1000)
{
    lua_State* state = vm.getState();
    const int depth = lua_gettop(state);
    double result = fallback;
    if (vm.fRunBuffer(chunk.data(), chunk.size(), "trusted") && lua_gettop(state) > depth) {
        if (lua_isboolean(state, depth + 1))
            result = lua_toboolean(state, depth + 1) ? 1 : 0;
        else if (lua_isnumber(state, depth + 1))
            result = lua_tonumber(state, depth + 1);
    }
    lua_settop(state, depth);
    return result;
}

} // namespace KstTest
