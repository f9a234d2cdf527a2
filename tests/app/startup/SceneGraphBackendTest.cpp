// The scene graph the window is drawn with: software where OpenGL would be
// drawn by the CPU anyway, and never against a choice made in the environment.

#include "startup/SceneGraphBackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SceneGraphBackendTest, SoftwareOnlyWithoutAGpuAndWithoutAChoiceInTheEnvironment)
{
    struct Case
    {
        bool environmentChooses;
        bool gpuPresent;
        const char* backend;
    };
    const Case cases[] = {
        {false, false, "software"},
        {false, true, ""},
        {true, false, ""},
        {true, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SceneGraphBackend::choose(c.environmentChooses, c.gpuPresent), QString::fromLatin1(c.backend))
            << c.environmentChooses << " " << c.gpuPresent;
}

TEST(SceneGraphBackendTest, AGpuIsACardOrRenderNodeInTheDeviceFolder)
{
    QTemporaryDir devices;
    ASSERT_TRUE(devices.isValid());
    EXPECT_FALSE(SceneGraphBackend::gpuPresent(devices.path() + "/missing"));
    ASSERT_TRUE(QDir(devices.path()).mkdir("by-path"));
    EXPECT_FALSE(SceneGraphBackend::gpuPresent(devices.path()));
    for (const char* node : {"renderD128", "card0"}) {
        QTemporaryDir folder;
        QFile file(folder.path() + "/" + node);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        EXPECT_TRUE(SceneGraphBackend::gpuPresent(folder.path())) << node;
    }
}

} // namespace
