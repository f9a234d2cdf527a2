#include "scripting/LuaLibraryGuards.h"

#include "scripting/LuaApi.h"
#include "scripting/LuaStringPatterns.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace Kst {

namespace {

// Registry key of the table getfenv hands out for the state's own globals.
const char kGlobalsViewKey = 0;

constexpr double kIntMin = -2147483648.0;
constexpr double kIntMax = 2147483647.0;
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

// Which arguments of a wrapped library function are integers.
enum : unsigned
{
    EveryArgument = 1u << 31,
    // table.insert: argument 2 is a position only in the three-argument form.
    PositionOfThree = 1u << 30,
};

bool isIntegerArgument(unsigned mask, int index, int top)
{
    if (mask & EveryArgument)
        return true;
    if ((mask & PositionOfThree) && index == 2)
        return top == 3;
    return index <= 16 && (mask & (1u << (index - 1))) != 0;
}

void checkIntArgument(lua_State* state, int index)
{
    if (lua_isnumber(state, index))
        LuaLibraryGuards::checkIntegral(state, index, kIntMin, kIntMax);
}

// Calls the original function (upvalue 1) once its integer arguments
// (mask in upvalue 2) have been checked.
int checkedCall(lua_State* state)
{
    const unsigned mask = static_cast<unsigned>(lua_tonumber(state, lua_upvalueindex(2)));
    const int top = lua_gettop(state);
    for (int i = 1; i <= top; ++i) {
        if (isIntegerArgument(mask, i, top))
            checkIntArgument(state, i);
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, top, LUA_MULTRET);
    return lua_gettop(state);
}

// Wraps field `name` of the table on top of the stack.
void wrapIntegers(lua_State* state, const char* name, unsigned mask)
{
    lua_getfield(state, -1, name);
    if (!lua_isfunction(state, -1)) {
        lua_pop(state, 1);
        return;
    }
    lua_pushnumber(state, mask);
    lua_pushcclosure(state, checkedCall, 2);
    lua_setfield(state, -2, name);
}

// table.insert also refuses a position below 1: moving the elements up to it
// from there would run for up to 2^31 steps inside one C call.
int checkedInsert(lua_State* state)
{
    if (lua_gettop(state) == 3 && lua_isnumber(state, 2))
        LuaLibraryGuards::checkIntegral(state, 2, 1.0, kIntMax);
    return checkedCall(state);
}

// string.format: the integer conversions cast their number.
int checkedFormat(lua_State* state)
{
    std::size_t length = 0;
    const char* format = lua_tolstring(state, 1, &length);
    if (format) {
        const char* end = format + length;
        int argument = 1;
        for (const char* p = format; p < end; ++p) {
            if (*p != '%')
                continue;
            if (++p < end && *p == '%')
                continue;
            ++argument;
            while (p < end && std::strchr("-+ #0123456789.", *p) && *p != '\0')
                ++p;
            if (p >= end || !lua_isnumber(state, argument))
                continue;
            switch (*p) {
            case 'd':
            case 'i':
                LuaLibraryGuards::checkIntegral(state, argument, -kTwoTo63 + 1024.0, kTwoTo63 - 1024.0);
                break;
            case 'o':
            case 'u':
            case 'x':
            case 'X':
                LuaLibraryGuards::checkIntegral(state, argument, 0.0, kTwoTo64 - 2048.0);
                break;
            case 'c':
                checkIntArgument(state, argument);
                break;
            default:
                break;
            }
        }
    }
    return checkedCall(state);
}

// bit.tohex: the digit count must be an int the module can negate (it would
// negate INT_MIN and copy a wild length) and is clamped to 8 either way, as
// the module itself does.
int checkedToHex(lua_State* state)
{
    if (lua_gettop(state) >= 2 && !lua_isnil(state, 2)) {
        luaL_checknumber(state, 2);
        double digits = LuaLibraryGuards::checkIntegral(state, 2, -kIntMax, kIntMax);
        digits = digits > 8 ? 8 : (digits < -8 ? -8 : digits);
        lua_pushnumber(state, digits);
        lua_replace(state, 2);
    }
    return checkedCall(state);
}

void wrapWith(lua_State* state, const char* name, lua_CFunction wrapper)
{
    lua_getfield(state, -1, name);
    lua_pushnumber(state, 0);
    lua_pushcclosure(state, wrapper, 2);
    lua_setfield(state, -2, name);
}

// Pushes the function getfenv or setfenv is asked about: argument 1 as a
// function, or the function running at that level (level 0 means the caller,
// never the thread).
void pushTargetFunction(lua_State* state)
{
    if (lua_isfunction(state, 1)) {
        lua_pushvalue(state, 1);
        return;
    }
    int level = 1;
    if (!lua_isnoneornil(state, 1))
        level = static_cast<int>(LuaLibraryGuards::checkIntegral(state, 1, 0, 1000000));
    if (level == 0)
        level = 1;
    lua_Debug record;
    if (!lua_getstack(state, level, &record))
        luaL_argerror(state, 1, "invalid level");
    lua_getinfo(state, "f", &record);
    if (lua_isnil(state, -1))
        luaL_error(state, "no function environment for tail call at level %d", level);
}

void pushGlobalsView(lua_State* state)
{
    lua_pushlightuserdata(state, const_cast<char*>(&kGlobalsViewKey));
    lua_rawget(state, LUA_REGISTRYINDEX);
}

// getfenv: the environment of a script's own function; the program's own
// functions and C functions answer the read-only view of the globals.
int guardedGetfenv(lua_State* state)
{
    pushTargetFunction(state);
    if (lua_iscfunction(state, -1)) {
        pushGlobalsView(state);
        return 1;
    }
    lua_getfenv(state, -1);
    if (lua_rawequal(state, -1, LUA_GLOBALSINDEX))
        pushGlobalsView(state);
    return 1;
}

// setfenv: only on a script's own function, one whose environment is not the
// program's globals; the thread's environment never changes.
int guardedSetfenv(lua_State* state)
{
    luaL_checktype(state, 2, LUA_TTABLE);
    if (lua_isnumber(state, 1) && lua_tonumber(state, 1) == 0)
        luaL_error(state, "the thread's environment cannot be changed");
    pushTargetFunction(state);
    if (lua_iscfunction(state, -1))
        luaL_error(state, LUA_QL("setfenv") " cannot change environment of given object");
    lua_getfenv(state, -1);
    const bool shared = lua_rawequal(state, -1, LUA_GLOBALSINDEX) != 0;
    lua_pop(state, 1);
    if (shared)
        luaL_error(state, LUA_QL("setfenv") " cannot change the environment of a shared function");
    lua_pushvalue(state, 2);
    lua_setfenv(state, -2);
    return 1;
}

void openLibrary(lua_State* state, lua_CFunction opener, const char* name)
{
    lua_pushcfunction(state, opener);
    lua_pushstring(state, name);
    lua_call(state, 1, 0);
}

void removeFields(lua_State* state, int table, std::initializer_list<const char*> names)
{
    if (table < 0 && table > LUA_REGISTRYINDEX)
        table = lua_gettop(state) + table + 1;
    for (const char* name : names) {
        lua_pushnil(state);
        lua_setfield(state, table, name);
    }
}

} // namespace

double LuaLibraryGuards::checkIntegral(lua_State* state, int index, double minimum, double maximum)
{
    const double value = std::trunc(lua_tonumber(state, index));
    if (!(value >= minimum && value <= maximum))
        luaL_argerror(state, index, "number out of range");
    return value;
}

void LuaLibraryGuards::setGlobalsView(lua_State* state)
{
    lua_pushlightuserdata(state, const_cast<char*>(&kGlobalsViewKey));
    lua_insert(state, -2);
    lua_rawset(state, LUA_REGISTRYINDEX);
}

void LuaLibraryGuards::openLibraries(lua_State* state)
{
    openLibrary(state, luaopen_base, "");
    openLibrary(state, luaopen_table, LUA_TABLIBNAME);
    openLibrary(state, luaopen_string, LUA_STRLIBNAME);
    openLibrary(state, luaopen_math, LUA_MATHLIBNAME);
    openLibrary(state, luaopen_bit, "bit");

    removeFields(state, LUA_GLOBALSINDEX,
                 {"dofile", "loadfile", "load", "loadstring", "require", "module", "xpcall", "newproxy",
                  "collectgarbage", "gcinfo"});
    lua_pushcfunction(state, guardedGetfenv);
    lua_setfield(state, LUA_GLOBALSINDEX, "getfenv");
    lua_pushcfunction(state, guardedSetfenv);
    lua_setfield(state, LUA_GLOBALSINDEX, "setfenv");

    lua_pushvalue(state, LUA_GLOBALSINDEX);
    wrapIntegers(state, "unpack", 0x6);
    wrapIntegers(state, "select", 0x1);
    wrapIntegers(state, "tonumber", 0x2);
    lua_pop(state, 1);

    lua_getfield(state, LUA_GLOBALSINDEX, LUA_TABLIBNAME);
    wrapWith(state, "insert", checkedInsert);
    wrapIntegers(state, "remove", 0x2);
    wrapIntegers(state, "concat", 0xC);
    lua_pop(state, 1);

    lua_getfield(state, LUA_GLOBALSINDEX, LUA_MATHLIBNAME);
    wrapIntegers(state, "random", 0x3);
    wrapIntegers(state, "randomseed", 0x1);
    wrapIntegers(state, "ldexp", 0x2);
    lua_pop(state, 1);

    lua_getfield(state, LUA_GLOBALSINDEX, "bit");
    wrapWith(state, "tohex", checkedToHex);
    lua_pop(state, 1);

    lua_getfield(state, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
    removeFields(state, -1, {"dump", "gfind"});
    wrapIntegers(state, "byte", 0x6);
    wrapIntegers(state, "char", EveryArgument);
    wrapIntegers(state, "sub", 0x6);
    wrapWith(state, "format", checkedFormat);
    LuaStringPatterns::install(state);
    lua_pop(state, 1);

    // Strings get no methods: their metatable would be one table shared by
    // every script.
    lua_pushliteral(state, "");
    lua_pushnil(state);
    lua_setmetatable(state, -2);
    lua_pop(state, 1);
}

} // namespace Kst
