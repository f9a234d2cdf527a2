#pragma once

struct lua_State;

namespace Kst {

// Bounded versions of the string library's find, match, gmatch, gsub and rep
// with the usual pattern language. Lua's own matcher runs as one C call that
// the instruction budget cannot interrupt and recurses once per pattern item;
// here every matching step is charged to the running budget, patterns are at
// most kMaxPatternLength bytes, matching recurses at most kMaxMatchDepth deep,
// and rep refuses a result beyond the state's memory limit before building it.
class LuaStringPatterns
{
public:
    static constexpr int kMaxPatternLength = 4096;
    static constexpr int kMaxMatchDepth = 200;

    // Replaces the functions in the string table on top of the stack.
    static void install(lua_State* state);
};

} // namespace Kst
