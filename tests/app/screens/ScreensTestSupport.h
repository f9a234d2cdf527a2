#pragma once

// What the screen models' tests share: the application's link (the one the
// models listen to) pointed at the model host or a scripted console, and
// configuration documents built here with the client's builder.

#include "appsupport/ClientTest.h"
#include "appsupport/EventWait.h"
#include "appsupport/LinkTest.h"
#include "appsupport/ScriptedConsoleServer.h"
#include "appsupport/SharedModelHost.h"
#include "builder/ClientConfigBuilder.h"
#include "common/MoravexCommand.h"
#include "config/MoravexConfigBuilder.h"
#include "link/TCPAdaptor.h"
#include "screens/Reconfigurator.h"
#include "settings/NetworkSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "view/ViewLoader.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QJsonObject>
#include <QSignalSpy>

#include <json/json.h>

#include <gtest/gtest.h>

#include <string>

namespace KstTest {

// The document the builder makes of a BuilderConfig, as the processor publishes it.
inline Json::Value builtDocument(const Json::Value& builderConfig)
{
    EXPECT_TRUE(ClientConfigBuilder::loadTemplates());
    Json::Value built;
    EXPECT_TRUE(ClientConfigBuilder::instance().buildConfig(built, builderConfig))
        << ClientConfigBuilder::instance().lastError();
    return built;
}

inline Json::Value defaultBuilderConfig()
{
    EXPECT_TRUE(ClientConfigBuilder::loadTemplates());
    return ClientConfigBuilder::instance().defaultConfig();
}

// The document as the link hands it on (compact JSON, double quotes).
inline QByteArray documentMessage(const Json::Value& document)
{
    std::string text;
    writeJsonText(document, text, false);
    return QByteArray::fromStdString(text);
}

// The working configuration a build of the BuilderConfig gives.
inline QJsonObject localBuild(const QJsonObject& builderConfig)
{
    return Reconfigurator::toQt(builtDocument(Reconfigurator::toBuilder(builderConfig)));
}

// A screen-model test whose models talk through the application's link, with the view they report busy to.
class AppLinkTest : public ClientTest
{
protected:
    void TearDown() override
    {
        // Nothing of this test's connection may reach the next test's models.
        disconnectLink(*TCPAdaptor::instance());
    }

    static TCPAdaptor* appLink() { return TCPAdaptor::instance(); }

    // The application's flags, which the controls and the models reach through ViewLoader::instance().
    ViewLoader view;

    // Points the link at 127.0.0.1:port with the password and waits for the login.
    static bool loginTo(quint16 port, const QString& password)
    {
        QSignalSpy ready(appLink(), &TCPAdaptor::oxaNetReady);
        connectLink(*appLink(), port, password);
        return waitUntil([&ready] { return !ready.isEmpty(); }) && appLink()->isReady();
    }

    static bool loginToHost(quint16 port = SharedModelHost::get().port())
    {
        return loginTo(port, QString::fromStdString(SharedModelHost::user()));
    }

    // Greets, takes the login line and accepts it.
    static bool loginToScripted(ScriptedConsoleServer& server)
    {
        QSignalSpy ready(appLink(), &TCPAdaptor::oxaNetReady);
        const int before = server.connectionCount();
        connectLink(*appLink(), server.port(), QStringLiteral("pass"));
        if (!server.waitForConnections(before + 1) || !acceptLogin(server))
            return false;
        return waitUntil([&ready] { return !ready.isEmpty(); });
    }

    // The next line the console receives that begins with the text, skipping others.
    static bool waitForLineStarting(ScriptedConsoleServer& server, const QByteArray& start, QByteArray& line)
    {
        while (server.waitForLine(line)) {
            if (line.startsWith(start))
                return true;
        }
        return false;
    }
};

} // namespace KstTest
