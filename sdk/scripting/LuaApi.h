#pragma once

// The Lua 5.1 C API and the LuaBitOp opener, with C linkage for C++ callers.
#include <lua.hpp>

extern "C" {
#include <lua-bitop.h>
}
