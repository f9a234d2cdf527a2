#include "scripting/ScriptManager.h"

#include <gtest/gtest.h>

namespace {

// Definitions evaluate their expressions through the process-wide manager,
// which the SDK start-up opens once.
class ScriptStartup : public ::testing::Environment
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

::testing::Environment* const startup = ::testing::AddGlobalTestEnvironment(new ScriptStartup);

} // namespace
