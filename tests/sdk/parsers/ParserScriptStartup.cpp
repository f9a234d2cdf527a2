#include "scripting/ScriptManager.h"

#include <gtest/gtest.h>

namespace {

// Populating a parsed class evaluates its conditions through the
// process-wide script manager, which the SDK start-up opens once.
class ParserScriptStartup : public ::testing::Environment
{
public:
    void SetUp() override
    {
        testing::internal::CaptureStdout();
        const bool started = Kst::ScriptManager::getInstance().startup();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(started);
    }
};

::testing::Environment* const startup = ::testing::AddGlobalTestEnvironment(new ParserScriptStartup);

} // namespace
