#pragma once

namespace Kst {

// Registers the SDK's own laws: one plain law per value type (ids 1500 to
// 1515) and the general laws 1600 to 1612. Called once at SDK start-up.
void registerBuiltInControlLaws();

} // namespace Kst
