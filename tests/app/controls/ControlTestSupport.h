#pragma once

// The controls' tests share the application's link, logged in to the shared
// model host, and the view the controls listen to.

#include "appsupport/ClientSandbox.h"
#include "appsupport/EventWait.h"
#include "appsupport/HostLogin.h"
#include "appsupport/LinkTest.h"
#include "appsupport/ManualPaceClock.h"
#include "appsupport/QtPrinters.h"
#include "appsupport/ScriptedConsoleServer.h"
#include "appsupport/SharedModelHost.h"
#include "controls/Zq8Control.h"
#include "link/TCPAdaptor.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "view/ViewLoader.h"

#include <QByteArrayList>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace KstTest {

// A base control that keeps every record it is handed.
class RecordingControl : public Zq8Control
{
public:
    // Bound in that form (valueType first, so the first "sub" has it).
    RecordingControl(const QString& poName, const QString& svName, const QString& valueType = QString())
    {
        setValueType(valueType);
        setPoName(poName);
        setSvName(svName);
    }
    void handleDataAvailable(DataFromDevice data) override { handled.push_back(data); }

    bool handledCommand(const QString& command) const
    {
        for (const DataFromDevice& record : handled) {
            if (record.command == command)
                return true;
        }
        return false;
    }

    std::vector<DataFromDevice> handled;
};

class ControlHostTest : public ::testing::Test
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
        logOut();
        view.reset();
        suiteSandbox.reset();
    }
    void SetUp() override
    {
        if (!link()->isReady()) {
            ASSERT_TRUE(logIn());
        }
        sent.clear();
        records.clear();
        timedLines.clear();
    }

    // A record of the binding as the link hands it on.
    static void deliver(const QString& poName, const QString& svName, const QString& value,
                        const QString& command = QStringLiteral("set"), const QString& valueType = QString())
    {
        emit link()->dataAvailable(DataFromDevice(poName, svName, valueType, value, command));
    }

    // The control's timers run on the test's clock.
    template <typename Control>
    Control& paced(Control& control)
    {
        control.setPaceTimer(clock.makeTimer());
        return control;
    }

    // The application's link to the shared host, logged in as its built-in user.
    static bool logIn() { return logInToSharedHost(*link()); }

    static bool logOut() { return disconnectLink(*link()); }

    // The lines the client sent since the test began (or the last clear).
    QByteArrayList lines() const { return sentLines(sent); }
    int countLines(const QByteArray& line) const { return static_cast<int>(lines().count(line)); }

    // Waits for a record of the link with that verb and state variable (and form).
    bool awaitRecord(const QString& command, const QString& svName, const QString& valueType = QString())
    {
        return waitUntil([&] { return hasRecord(command, svName, valueType); });
    }
    bool hasRecord(const QString& command, const QString& svName, const QString& valueType = QString()) const
    {
        for (const QList<QVariant>& arguments : records) {
            const DataFromDevice record = arguments.at(0).value<DataFromDevice>();
            if (record.command == command && record.svName == svName && record.valueType == valueType)
                return true;
        }
        return false;
    }

    // A set from a second console; its "setr" read.
    static void setFromAnotherConsole(const std::string& path, const std::string& value)
    {
        auto peer = SharedModelHost::login();
        peer->send("set \"" + path + "\" \"" + value + "\"\r\n");
        peer->readLine();
    }

    static inline std::unique_ptr<ClientSandbox> suiteSandbox;
    static inline std::unique_ptr<ViewLoader> view;
    QSignalSpy sent{link(), &TCPAdaptor::sendMessage};
    QSignalSpy records{link(), &TCPAdaptor::dataAvailable};
    // A clock of the test's own (a fake event pace) and every line sent, with its time.
    ManualPaceClock clock;
    std::vector<std::pair<long, QByteArray>> timedLines;

private:
    // Stamps every line sent; a context object of the fixture's own ends it with the fixture.
    QObject m_timing;
    QMetaObject::Connection m_stamp = QObject::connect(
        link(), &TCPAdaptor::sendMessage, &m_timing,
        [this](const QByteArray& line) { timedLines.emplace_back(clock.now(), line); });
};

// Controls fed with records the test makes up. The link is logged out, so
// what it is handed is only what the controls send.
class ControlUnitTest : public ControlHostTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(logOut());
        sent.clear();
        records.clear();
        timedLines.clear();
    }
};

// Controls on the link logged in to a console that says only what the test
// tells it, so that the answers to their writes are the test's.
class ControlScriptedTest : public ControlHostTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(logOut());
        server = std::make_unique<ScriptedConsoleServer>();
        ASSERT_TRUE(logInToServer());
        sent.clear();
        records.clear();
        timedLines.clear();
    }
    void TearDown() override
    {
        logOut();
        server.reset();
    }

    // A login on a new connection to the console.
    bool logInToServer()
    {
        QSignalSpy ready(link(), &TCPAdaptor::oxaNetReady);
        connectLink(*link(), server->port(), QStringLiteral("secret"));
        return server->waitForConnections(server->connectionCount() + 1) && acceptLogin(*server)
               && waitUntil([&ready] { return !ready.isEmpty(); });
    }
    // The console sends the lines in one packet.
    void say(const QByteArrayList& lines)
    {
        QByteArray packet;
        for (const QByteArray& line : lines)
            packet += line + "\r\n";
        server->send(packet);
    }
    // Until the console has received that many lines starting with the text
    // (the others, subscriptions, are skipped).
    bool awaitLines(const QByteArray& start, int count = 1)
    {
        QByteArray line;
        while (count > 0) {
            if (!server->waitForLine(line))
                return false;
            if (line.startsWith(start))
                --count;
        }
        return true;
    }

    std::unique_ptr<ScriptedConsoleServer> server;
};

} // namespace KstTest
