#pragma once

#include "scripting/ScriptManager.h"

#include <gtest/gtest.h>

namespace KstTest {

// Expressions are evaluated through the process-wide script manager, which the
// SDK start-up opens once. Register with AddGlobalTestEnvironment.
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

} // namespace KstTest
