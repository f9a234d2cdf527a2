// The built application started while another program on this computer sends
// wrong passwords to its offline processor's console, 24 connections each opening a
// new connection for every password: the application's own link is not one of
// them, so it logs in within seconds of its processor's start, as at rest, reaches
// home and never stops the processor.

#include "appsupport/ClientProcess.h"
#include "appsupport/ClientProcessTest.h"
#include "appsupport/EventWait.h"
#include "settings/NetworkSettings.h"
#include "support/LoginFloodPeer.h"

#include <QByteArrayList>
#include <QThread>
#include <QTime>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using KstTest::waitUntil;

// The time of the log line that holds the text at that place; null without one.
QTime timeOfLineAt(const QByteArray& log, int found)
{
    if (found < 0)
        return QTime();
    const int start = log.lastIndexOf('\n', found) + 1;
    return QTime::fromString(QString::fromLatin1(log.mid(start, 12)), QStringLiteral("hh:mm:ss:zzz"));
}

class LoginFloodProcessTest : public KstTest::ClientProcessTest
{};

TEST_F(LoginFloodProcessTest, AnotherProgramsFloodOfWrongPasswordsNeitherHoldsOffNorStopsTheOfflineProcessor)
{
    // Its processor's start to the login, at most: at rest well under a second (held
    // off, it would wait for the end of the guessing).
    constexpr int LoginAfterStartMs = 10000;
    KstTest::LoginFloodPeer flood(port, NetworkSettings::consoleUser().toStdString(), 24, true);
    KstTest::startClientProcess(application, sandbox, QStringLiteral(MORAVEX_CLIENT), QStringLiteral("xcb"));
    ASSERT_TRUE(application.waitForStarted(10000));
    ASSERT_TRUE(waitUntil([this] { return log().contains("Home screen drawn."); }, 120000)) << log().toStdString();
    // The guesser held every turn while the application was in.
    EXPECT_TRUE(waitUntil([&flood] { return flood.notTried() > 0; }, 30000));
    flood.stop();
    EXPECT_EQ(0, flood.loggedIn());

    const QByteArray text = log();
    const int start = text.lastIndexOf("Offline model started.", text.indexOf("Home screen drawn."));
    const QTime started = timeOfLineAt(text, start);
    const QTime loggedIn = timeOfLineAt(text, text.indexOf("OxaNetReady", start));
    ASSERT_TRUE(started.isValid() && loggedIn.isValid()) << text.toStdString();
    EXPECT_LE(started.msecsTo(loggedIn), LoginAfterStartMs);
    // Never refused untried, never lost, and the processor started last is never stopped.
    EXPECT_LT(text.indexOf("refused the login without trying"), 0) << text.toStdString();
    EXPECT_LT(text.indexOf("made again"), 0) << text.toStdString();
    EXPECT_LT(text.indexOf("Offline model stopped.", text.lastIndexOf("Offline model started.")), 0)
        << text.toStdString();
    // Still serving once the guessing has stopped.
    EXPECT_TRUE(waitUntil(
        [this] {
            try {
                login();
                return true;
            } catch (const std::runtime_error&) {
                return false;
            }
        },
        15000));
}

} // namespace
