/*
 * Gives tests a known starting state for the process-wide law and class registries, keeps
 * diagnostics in memory and turns exceptions into comparable text. Derived fixtures call the base
 * SetUp before they register classes and the base TearDown last.
 */
#pragma once

#include "laws/BuiltInControlLaws.h"
#include "laws/ControlLawRegistry.h"
#include "objects/OxaObjectFactory.h"
#include "objects/VDFactory.h"
#include "support/OutputLines.h"
#include "values/ObjectOutputHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace PODefinitionTest {

// Keeps the diagnostic lines instead of printing them.
class RecordingOutput : public KstTest::OutputLines
{
public:
    RecordingOutput()
        : OutputLines("|")
    {
    }
};

// Built-in laws registered, class registries empty, diagnostics recorded.
class ParserFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared first, so laws left from earlier code do not meet the registration below.
        Kst::clearControlLaws();
        Kst::registerBuiltInControlLaws();
        clearRegistries();
    }
    void TearDown() override
    {
        clearRegistries();
        Kst::clearControlLaws();
    }
    static void clearRegistries()
    {
        Kst::OxaObjectFactory::clearRegistry();
        Kst::OxaObjectFactory::classNames().clear();
        Kst::VDFactory::clearRegistry();
        Kst::VDFactory::classNames().clear();
    }

    RecordingOutput output;
};

// Only exceptions derived from std::exception become text; others pass through to the test
// framework.
inline std::string failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no failure>";
}

} // namespace PODefinitionTest
