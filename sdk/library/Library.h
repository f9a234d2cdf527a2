#pragma once

namespace Kst {

// Process-wide start-up of the SDK, on the model thread, before any creator
// registers; KstException on a host whose byte order the SDK cannot serve.
void initLibrary();
// Clears the law and class registries and shuts the script manager down.
void exitLibrary();

} // namespace Kst
