#include "common/ModelPaths.h"
#include "console/ConsoleManager.h"
#include "runtime/ModelRuntime.h"
#include "support/IoThread.h"
#include "support/LoopbackPeer.h"
#include "support/RunningModel.h"
#include "support/ServerArrangement.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using KstTest::Arrangement;
using KstTest::LoopbackPeer;

namespace {

const std::string ServedUser = "quellbarnfoxy";
const std::string ServedName = R"(\\Node\SV\DeviceName)";

// The model with its console server in-process, in either arrangement: the model
// thread pumped by its dispatcher beside an I/O thread (the desktop client's offline
// processor), or everything on the thread that runs the I/O service.
class ModelConsoleServerTest : public testing::TestWithParam<Arrangement>
{
protected:
    void SetUp() override
    {
        folder = KstTest::makeTempFolder("model-console-server");
        const ModelPaths paths = ModelPaths::inXmlFolder(KstTest::resourcesXmlDir, (folder / "Presets.db").string());
        testing::internal::CaptureStdout();
        KstTest::onDispatcher(*dispatcher, [&] {
            setModelPaths(paths);
            onModelThreadStarted();
            started = startupModel(*dispatcher, io.io, 0) != nullptr;
        });
        const std::string output = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(started) << output;
    }
    void TearDown() override
    {
        testing::internal::CaptureStdout();
        KstTest::onDispatcher(*dispatcher, [] {
            shutdownModel();
            onModelThreadFinished();
        });
        testing::internal::GetCapturedStdout();
        std::filesystem::remove_all(folder);
    }

    std::unique_ptr<LoopbackPeer> login()
    {
        auto peer = std::make_unique<LoopbackPeer>(modelConsolePort());
        EXPECT_EQ("Oxanet Console\r\n", peer->read(16));
        peer->send("connect " + ServedUser + " " + ServedUser + "\r\n");
        EXPECT_EQ("connect logged in as " + ServedUser + "\n", peer->readLine());
        return peer;
    }
    static std::string ask(LoopbackPeer& peer, const std::string& line)
    {
        peer.send(line + "\r\n");
        return peer.readLine();
    }

    std::filesystem::path folder;
    IoThread io;
    std::unique_ptr<Kst::DispatcherBase> dispatcher = KstTest::makeDispatcher(GetParam(), io.io);
    bool started = false;
};
KST_IN_BOTH_ARRANGEMENTS(ModelConsoleServerTest);

TEST_P(ModelConsoleServerTest, ServesLinesNotificationsAndJsonRequests)
{
    auto watcher = login();
    auto setter = login();
    EXPECT_EQ(0u, ask(*watcher, "sub " + ServedName).rfind("subr \"" + ServedName + "\"", 0));
    EXPECT_EQ("setr \"" + ServedName + "\" \"Stage Left\"\n", ask(*setter, "set " + ServedName + " \"Stage Left\""));
    EXPECT_EQ("set \"" + ServedName + "\" \"Stage Left\"\n", watcher->readLine());
    const std::string reply = ask(*setter, R"({"method":"ListRegisteredMethods","params":[],"id":"m"})");
    EXPECT_NE(std::string::npos, reply.find(R"("id":"m")")) << reply;
    EXPECT_EQ(2u, modelConsoleServer()->getConnectionCount());
}

TEST_P(ModelConsoleServerTest, ShutsDownWithClientsConnected)
{
    auto watcher = login();
    ask(*watcher, "sub " + ServedName);
    auto idle = std::make_unique<LoopbackPeer>(modelConsolePort());
    testing::internal::CaptureStdout();
    KstTest::onDispatcher(*dispatcher, [] { shutdownModel(); });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(nullptr, modelConsoleServer());
    EXPECT_TRUE(watcher->closedByServer());
    EXPECT_TRUE(idle->closedByServer());
}

} // namespace
