#pragma once

// The wizard page models' tests drive the application's link, which their
// controls use, either against a scripted console (what the processor says is
// the test's) or against a model host whose wizard has the shipped library.

#include "appsupport/ClientSandbox.h"
#include "appsupport/EventWait.h"
#include "appsupport/LinkTest.h"
#include "appsupport/QtPrinters.h"
#include "appsupport/ScriptedConsoleServer.h"
#include "link/TCPAdaptor.h"
#include "settings/NetworkSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "view/ViewLoader.h"

#include <QByteArrayList>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace KstTest {

class WizardLinkTest : public ::testing::Test
{
protected:
    static TCPAdaptor* link() { return TCPAdaptor::instance(); }

    static void SetUpTestSuite()
    {
        suiteSandbox = std::make_unique<ClientSandbox>();
        view = std::make_unique<ViewLoader>();
    }
    static void TearDownTestSuite()
    {
        disconnectLink();
        view.reset();
        suiteSandbox.reset();
    }

    static void disconnectLink() { KstTest::disconnectLink(*link()); }
    // Points the link at a console on 127.0.0.1 and connects.
    static void connectLink(quint16 port, const QString& password) { KstTest::connectLink(*link(), port, password); }

    // The lines the client sent since the test began (or the last clear).
    QByteArrayList lines() const { return sentLines(sent); }

    static inline std::unique_ptr<ClientSandbox> suiteSandbox;
    static inline std::unique_ptr<ViewLoader> view;
    QSignalSpy sent{link(), &TCPAdaptor::sendMessage};
};

// The link logged in to a console that says only what the test tells it.
class ScriptedWizardTest : public WizardLinkTest
{
protected:
    void SetUp() override
    {
        server = std::make_unique<ScriptedConsoleServer>();
        QSignalSpy ready(link(), &TCPAdaptor::oxaNetReady);
        connectLink(server->port(), QStringLiteral("secret"));
        ASSERT_TRUE(server->waitForConnections());
        ASSERT_TRUE(acceptLogin(*server));
        ASSERT_TRUE(waitUntil([&ready] { return !ready.isEmpty(); }));
        sent.clear();
    }
    void TearDown() override
    {
        disconnectLink();
        server.reset();
    }

    // A node path's enumeration list, as the console answers "lc".
    void answerEnums(const QByteArray& path, const QByteArrayList& texts)
    {
        QByteArray block = "lc \"\\\\" + path + "\\EN\"\r\n";
        for (const QByteArray& text : texts)
            block += "\t" + text + "\r\n";
        server->send(block + "endlc\r\n");
    }
    // A node path's value, as the console answers "sub".
    void report(const QByteArray& path, const QByteArray& value)
    {
        server->send("subr \"\\\\" + path + "\\\" \"" + value + "\"\r\n");
    }
    // The line the client sends to request the node path.
    static QByteArray request(const QByteArray& command, const QByteArray& path, const QByteArray& value = {})
    {
        QByteArray line = command + " \"\\\\" + path + "\\\"";
        if (!value.isNull())
            line += " \"" + value + "\"";
        return line + "\n";
    }
    static QByteArray listRequest(const QByteArray& path) { return "lc \"\\\\" + path + "\\EN\\\"\n"; }

    std::unique_ptr<ScriptedConsoleServer> server;
};

} // namespace KstTest
