// The built application on its offline processor while another console
// recalls presets back to back: a logout (SIGTERM) in the middle of the flood
// still ends it normally, as it does at rest.

#include "appsupport/ClientProcess.h"
#include "appsupport/ClientProcessTest.h"
#include "appsupport/EventWait.h"
#include "support/LoadFloodPeer.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

class LoadFloodProcessTest : public KstTest::ClientProcessTest
{};

TEST_F(LoadFloodProcessTest, ASigtermUnderALoadFloodEndsTheApplicationNormally)
{
    KstTest::startClientProcess(application, sandbox, QStringLiteral(MORAVEX_CLIENT), QStringLiteral("xcb"));
    ASSERT_TRUE(application.waitForStarted(10000));
    ASSERT_TRUE(KstTest::waitUntil([this] { return log().contains("Home screen drawn."); }, 120000))
        << log().toStdString();
    KstTest::LoadFloodPeer peer(port, 50, 50 * 60);
    // Long enough for the window to have fallen behind, had it queued every document.
    QThread::msleep(4000);
    ASSERT_GT(peer.sent(), 0);
    ::kill(pid_t(application.processId()), SIGTERM);
    // Only a hang fails here.
    ASSERT_TRUE(application.waitForFinished(60000));
    peer.stop();
    const std::string errors = application.readAllStandardError().toStdString();
    EXPECT_EQ(application.exitStatus(), QProcess::NormalExit) << errors;
    EXPECT_EQ(application.exitCode(), 0) << errors << log().right(4000).toStdString();
    EXPECT_TRUE(log().contains("Signal 15 received: the application closes.")) << log().toStdString();
}

} // namespace
