/*
 * A fixture that runs the model inside the test process, with its presets database in a temp
 * folder. SetUp only prepares the folder and paths; a test calls start() itself, and nodeVD() and
 * settings() work only after that. TearDown stops the device, then ends the thread's set-up, then
 * removes the folder.
 */
#pragma once

#include "addresses/InternalAddress.h"
#include "common/ChildObject.h"
#include "common/ModelPaths.h"
#include "laws/ControlLawStringFormat.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "runtime/ModelRuntime.h"
#include "statevars/SVBase.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace KstTest {

const std::string resourcesXmlDir = std::string(MORAVEX_RESOURCES_DIR) + "/xml/";

// The model built from the shipped resources, with a presets database of
// the test's own.
class RunningModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = KstTest::makeTempFolder("running-model");
        paths = ModelPaths::inXmlFolder(resourcesXmlDir, (folder / "Presets.db").string());
    }
    void TearDown() override
    {
        testing::internal::CaptureStdout();
        stopModelDevice();
        if (threadStarted)
            onModelThreadFinished();
        testing::internal::GetCapturedStdout();
        std::filesystem::remove_all(folder);
    }

    // Starts the thread once, then the model; the test fails without a device.
    Kst::Device& start()
    {
        testing::internal::CaptureStdout();
        setModelPaths(paths);
        // A second start() in the same test skips this and only starts the device again.
        if (!threadStarted)
            onModelThreadStarted();
        // Set before the device is checked, so TearDown still calls onModelThreadFinished() when
        // start() throws.
        threadStarted = true;
        Kst::Device* device = startModelDevice();
        // Ends the capture before the throw: the output goes into the exception's text, and
        // TearDown can capture again, as GoogleTest allows one stdout capture at a time.
        const std::string output = testing::internal::GetCapturedStdout();
        if (!device)
            throw std::runtime_error("no model: " + output);
        return *device;
    }
    // Needs a running device, as the pointers are followed unchecked.
    Kst::VD& nodeVD() { return *modelDevice()->getNode().getNodeVD(); }
    Kst::OxaObject& settings() { return findChildObject(nodeVD(), "Settings"); }
    static Kst::SVBase& sv(Kst::OxaObject& object, const std::string& name)
    {
        const Kst::InternalAddress internal;
        return *object.getSv(object.getSvId(name, internal, true), internal);
    }
    static std::string text(Kst::OxaObject& object, const std::string& name)
    {
        return sv(object, name).getValueString(Kst::InternalAddress(), Kst::ControlLawStringFormat(6, 1), false);
    }
    static void set(Kst::OxaObject& object, const std::string& name, const std::string& value)
    {
        sv(object, name).setValueString(value, Kst::InternalAddress(), true);
    }

    std::filesystem::path folder;
    ModelPaths paths;
    bool threadStarted = false;
};

} // namespace KstTest
