#pragma once

namespace Kst {

// The embedded global script, run once at start-up as "GlobalScript.lua":
// the namespace table QRT, the expression environment and the object tables.
extern const char* const GlobalScriptName;
extern const char* const GlobalScriptText;

} // namespace Kst
