#pragma once

#include "appsupport/ChildProcess.h"
#include "appsupport/ClientProcess.h"
#include "appsupport/ClientSandbox.h"
#include "support/ConsoleLogin.h"
#include "support/LoopbackPeer.h"
#include "users/UserTable.h"

#include <QByteArray>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace KstTest {

// The built application as a process in a sandbox of its own, aimed at
// loopback with its offline processor's console at a free port; the process
// is ended with the test.
class ClientProcessTest : public ::testing::Test
{
protected:
    ClientProcessTest()
        : port(aimAtLoopback())
    {
    }
    ~ClientProcessTest() override { stopChildProcess(application); }

    // What the application has logged so far.
    QByteArray log() const { return clientLog(sandbox); }

    // A console on the offline processor, logged in as the built-in user; a
    // failure of the test when it is not.
    std::unique_ptr<LoopbackPeer> login() const
    {
        const std::string user = Kst::UserTable::getBuiltInCredential();
        auto console = std::make_unique<LoopbackPeer>(port);
        EXPECT_EQ(logInConsole(*console, user, user), "");
        return console;
    }

    // Before port: the settings it writes go into the sandbox.
    ClientSandbox sandbox;
    const quint16 port;
    QProcess application;
};

} // namespace KstTest
