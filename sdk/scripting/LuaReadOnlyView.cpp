/*
 * Wraps Lua tables in userdata that can be read but not written. A view is an empty userdata whose
 * environment is the real table, so the functions of the shared metatable find that table with
 * lua_getfenv on their first argument. push takes a view from the weak cache or makes one, and
 * viewIndex sends what it reads through push again, so nested tables are wrapped on demand.
 * install must run before push and hide, which read the registry tables it creates.
 */
#include "scripting/LuaReadOnlyView.h"

#include "scripting/LuaApi.h"

namespace Kst {

namespace {

// Registry keys: the views' metatable, the cache (table -> view, weak both
// ways) and the hidden names (table -> set of names).
const char kMetatableKey = 0;
const char kCacheKey = 0;
const char kHiddenKey = 0;

void pushViewRegistry(lua_State* state, const char* key)
{
    // The address of the character is the key, so the three constants stay distinct although their
    // values are equal.
    lua_pushlightuserdata(state, const_cast<char*>(key));
    lua_rawget(state, LUA_REGISTRYINDEX);
}

// Both table and key must be absolute stack indexes, because the pushes here would shift relative
// ones.
bool isHidden(lua_State* state, int table, int key)
{
    pushViewRegistry(state, &kHiddenKey);
    lua_pushvalue(state, table);
    lua_rawget(state, -2);
    bool hidden = false;
    if (lua_istable(state, -1)) {
        lua_pushvalue(state, key);
        lua_rawget(state, -2);
        hidden = lua_toboolean(state, -1) != 0;
        lua_pop(state, 1);
    }
    lua_pop(state, 2);
    return hidden;
}

int viewIndex(lua_State* state)
{
    lua_getfenv(state, 1);
    const int table = lua_gettop(state);
    if (isHidden(state, table, 2))
        return 0;
    // lua_gettable honours the table's own __index, so inherited entries can be read through the
    // view too.
    lua_pushvalue(state, 2);
    lua_gettable(state, table);
    LuaReadOnlyView::push(state, -1);
    return 1;
}

int viewNewIndex(lua_State* state)
{
    return luaL_error(state, "%s", LuaReadOnlyView::ReadOnlyError);
}

int viewLength(lua_State* state)
{
    lua_getfenv(state, 1);
    lua_pushnumber(state, static_cast<lua_Number>(lua_objlen(state, -1)));
    return 1;
}

void setViewRegistry(lua_State* state, const char* key)
{
    lua_pushlightuserdata(state, const_cast<char*>(key));
    lua_insert(state, -2);
    lua_rawset(state, LUA_REGISTRYINDEX);
}

} // namespace

const char* const LuaReadOnlyView::ReadOnlyError = "attempt to change a read-only table";

void LuaReadOnlyView::install(lua_State* state)
{
    lua_newtable(state);
    lua_pushcfunction(state, viewIndex);
    lua_setfield(state, -2, "__index");
    lua_pushcfunction(state, viewNewIndex);
    lua_setfield(state, -2, "__newindex");
    lua_pushcfunction(state, viewLength);
    lua_setfield(state, -2, "__len");
    lua_pushboolean(state, 0);
    lua_setfield(state, -2, "__metatable");
    setViewRegistry(state, &kMetatableKey);

    lua_newtable(state);
    lua_newtable(state);
    // Weak values let an unused view be collected; while a view lives, its environment keeps the
    // table alive.
    lua_pushliteral(state, "kv");
    lua_setfield(state, -2, "__mode");
    lua_setmetatable(state, -2);
    setViewRegistry(state, &kCacheKey);

    lua_newtable(state);
    setViewRegistry(state, &kHiddenKey);
}

void LuaReadOnlyView::push(lua_State* state, int index)
{
    lua_pushvalue(state, index);
    if (!lua_istable(state, -1))
        return;
    const int table = lua_gettop(state);
    pushViewRegistry(state, &kCacheKey);
    lua_pushvalue(state, table);
    lua_rawget(state, -2);
    if (!lua_isnil(state, -1)) {
        lua_replace(state, table);
        lua_pop(state, 1);
        return;
    }
    lua_pop(state, 1);
    lua_newuserdata(state, 0);
    pushViewRegistry(state, &kMetatableKey);
    lua_setmetatable(state, -2);
    lua_pushvalue(state, table);
    lua_setfenv(state, -2);
    lua_pushvalue(state, table);
    lua_pushvalue(state, -2);
    // The stack now holds table, cache, view, table, view, which puts the cache at -4.
    lua_rawset(state, -4);
    lua_replace(state, table);
    lua_pop(state, 1);
}

// Also affects views already handed out, because viewIndex checks the hidden names on each read.
void LuaReadOnlyView::hide(lua_State* state, int index, const char* name)
{
    index = index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(state) + index + 1 : index;
    pushViewRegistry(state, &kHiddenKey);
    lua_pushvalue(state, index);
    lua_rawget(state, -2);
    if (lua_isnil(state, -1)) {
        lua_pop(state, 1);
        lua_newtable(state);
        lua_pushvalue(state, index);
        lua_pushvalue(state, -2);
        lua_rawset(state, -4);
    }
    lua_pushboolean(state, 1);
    lua_setfield(state, -2, name);
    lua_pop(state, 2);
}

int LuaReadOnlyView::create(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    push(state, 1);
    return 1;
}

} // namespace Kst
