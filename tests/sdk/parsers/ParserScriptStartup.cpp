#include "support/ScriptStartup.h"

namespace {

::testing::Environment* const startup = ::testing::AddGlobalTestEnvironment(new KstTest::ScriptStartup);

} // namespace
