#pragma once

#include "appsupport/ChildProcess.h"
#include "appsupport/ClientProcess.h"
#include "appsupport/ClientSandbox.h"
#include "support/ConsoleLogin.h"
#include "support/LoopbackPeer.h"

#include <QByteArray>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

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

    // A console on the offline processor, logged in as the built-in user;
    // std::runtime_error, which ends the test, when it is not.
    std::unique_ptr<LoopbackPeer> login() const { return builtInUserConsole(port); }

    // Before port: the settings it writes go into the sandbox.
    ClientSandbox sandbox;
    const quint16 port;
    QProcess application;
};

} // namespace KstTest
