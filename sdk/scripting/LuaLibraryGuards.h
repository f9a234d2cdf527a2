#pragma once

struct lua_State;

namespace Kst {

// Opens the libraries that untrusted scripts may use and closes their holes:
// - no loading of code or files, no collector control, no finalisers, no
//   message handlers (xpcall's would run outside the instruction budget),
//   no bytecode dumps, no string metatable;
// - getfenv and setfenv reach only a script's own functions, never the
//   thread or the functions of the program's own scripts;
// - every number that a library function turns into an integer is checked
//   for finiteness and range first (a script error, never a wrap);
// - bit.tohex clamps its digit count;
// - the string pattern functions and string.rep are the bounded versions of
//   LuaStringPatterns.
class LuaLibraryGuards
{
public:
    // Runs inside a protected call on a fresh state.
    static void openLibraries(lua_State* state);

    // The table that getfenv answers instead of the state's own globals; the
    // script manager sets a read-only view of them. Pops the value.
    static void setGlobalsView(lua_State* state);

    // Raises "number out of range" for argument `index` unless it is finite
    // and within [minimum, maximum] once truncated; returns the truncated value.
    static double checkIntegral(lua_State* state, int index, double minimum, double maximum);
};

} // namespace Kst
