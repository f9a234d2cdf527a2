#pragma once

struct lua_State;

namespace Kst {

// Read-only views of tables shared by every script (the globals, the library
// tables, QRT and everything below them). A view is a userdata: indexing it
// reads the table (tables read come back as views too), assigning raises, and
// neither rawset, setmetatable nor the table library can write through it.
// One view per table while it is in use, so views compare equal.
class LuaReadOnlyView
{
public:
    static const char* const ReadOnlyError;

    // Creates the view metatable and cache; inside a protected call.
    static void install(lua_State* state);
    // Pushes the view of the table at `index`; any other value as it is.
    static void push(lua_State* state, int index);
    // The views of the table at `index` answer nil for `name`.
    static void hide(lua_State* state, int index, const char* name);
    // Lua: CreateReadOnlyView(table) -> view.
    static int create(lua_State* state);
};

} // namespace Kst
