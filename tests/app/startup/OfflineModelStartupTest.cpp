// The offline processor as start-up brings it up: the model thread wired to
// the main view serves "ConnectOfflineModel", the link logs in to it on
// 127.0.0.1 at the settings' console port, and finishing the thread stores
// the model's state.

#include "startup/ClientStartup.h"
#include "appsupport/UnusedPort.h"
#include "appsupport/ClientTest.h"
#include "appsupport/EventWait.h"
#include "appsupport/FakeNetworkInterfaces.h"
#include "appsupport/LinkTest.h"
#include "common/ModelPaths.h"
#include "common/SQLiteKeyedTable.h"
#include "link/TCPAdaptor.h"
#include "offline/ModelThreadObject.h"
#include "runtime/ModelRuntime.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "startup/QmlTypeRegistration.h"
#include "tuningfiles/TuningFileManager.h"
#include "view/ViewLoader.h"

#include <QDir>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

using KstTest::waitUntil;

class OfflineModelStartupTest : public KstTest::ClientTest
{
protected:
    OfflineModelStartupTest() { NetworkInterfaces::setApplication(KstTest::FakeNetworkInterfaces::quiet()); }

    static quint16 freePort() { return KstTest::unusedPort(); }

    // The model thread's answers, in the order they reach the view.
    void recordAnswers(ModelThreadObject& modelThread, ViewLoader& view)
    {
        const auto record = [this](const char* answer) { return [this, answer] { answers << answer; }; };
        QObject::connect(&modelThread, &ModelThreadObject::offlineModelStarted, &view, record("started"));
        QObject::connect(&modelThread, &ModelThreadObject::offlinedModelStopped, &view, record("stopped"));
        QObject::connect(&modelThread, &ModelThreadObject::offlineModelFailed, &view, record("failed"));
    }

    QStringList answers;
};

TEST_F(OfflineModelStartupTest, ConnectOfflineModelReachesTheApplicationsOwnProcessorAndQuittingStoresIt)
{
    const QString data = sandbox.applicationDataFolder();
    QDir().mkpath(data);
    {
        Zq8Settings settings;
        // The test drives the connection itself: the discovery page must not start the offline processor.
        settings.setValue(QStringLiteral("Startup/Processor"), QStringLiteral("discovery"));
        settings.setValue(SettingsKeys::ConsolePort, QString::number(freePort()));
        ClientStartup::prepareApplicationData(settings, data, ClientStartup::applicationVersion());
    }
    registerQmlTypes();
    std::unique_ptr<ViewLoader> view = ClientStartup::createMainView(QGuiApplication::platformName());
    std::unique_ptr<ModelThreadObject> modelThread = ClientStartup::startModelThread(*view);

    TCPAdaptor* link = TCPAdaptor::instance();
    QSignalSpy ready(link, &TCPAdaptor::oxaNetReady);
    QSignalSpy records(link, &TCPAdaptor::dataAvailable);
    // An earlier run of the model made its presets database, which then takes
    // the hardware version (started and stopped untold, so the link stays put).
    for (const bool enable : {true, false})
        QMetaObject::invokeMethod(modelThread.get(), "EnableOfflineModel", Qt::QueuedConnection,
                                  Q_ARG(bool, enable));
    view->onGuiSignal(QStringLiteral("ConnectOfflineModel"), QStringLiteral("Dante"));
    ASSERT_TRUE(waitUntil([&ready] { return !ready.isEmpty(); }, 60000));
    EXPECT_TRUE(view->offlineMode());
    EXPECT_EQ(link->hostAddress(), QStringLiteral("127.0.0.1"));

    const auto value = [&records](const QString& svName) {
        for (const QList<QVariant>& arguments : records) {
            const DataFromDevice record = arguments.at(0).value<DataFromDevice>();
            if (record.command == QLatin1String("get") && record.svName == svName)
                return record.value;
        }
        return QString();
    };
    emit link->sendMessage("get \"\\\\Node\\AT\\Software_Version\"\n");
    emit link->sendMessage("get \"\\\\Node\\SV\\HardwareVersion\"\n");
    ASSERT_TRUE(waitUntil([&value] { return !value("Node\\SV\\HardwareVersion").isEmpty(); }));
    EXPECT_EQ(value("Node\\AT\\Software_Version"), QString::fromStdString(modelVersion()));
    EXPECT_EQ(value("Node\\SV\\HardwareVersion"), QStringLiteral("Dante"));

    const std::string database = getModelPaths().presetsDatabase;
    {
        SQLiteKeyedTable table(database, "Presets", "NameID");
        ASSERT_TRUE(table.deleteRow("0"));
    }
    ASSERT_TRUE(KstTest::disconnectLink(*link));
    ClientStartup::finishModelThread(*modelThread);
    EXPECT_TRUE(modelThread->isFinished());
    SQLiteKeyedTable table(database, "Presets", "NameID");
    EXPECT_TRUE(table.hasRow("0"));

    modelThread.reset();
    view.reset();
    TuningFileManager::instance()->shutdown();
}

// The first run with the settings as shipped: the discovery page starts the
// offline processor by itself, letting the model make its presets database
// first (a start and a stop) and then connecting; the link ends logged in to
// the one model that stays up, and the window shows the home screen.
TEST_F(OfflineModelStartupTest, AFirstRunOpensOnTheOfflineProcessor)
{
    const QString data = sandbox.applicationDataFolder();
    QDir().mkpath(data);
    {
        Zq8Settings settings;
        settings.setValue(SettingsKeys::ConsolePort, QString::number(freePort()));
        ClientStartup::prepareApplicationData(settings, data, ClientStartup::applicationVersion());
    }
    registerQmlTypes();
    std::unique_ptr<ViewLoader> view = ClientStartup::createMainView(QGuiApplication::platformName());
    std::unique_ptr<ModelThreadObject> modelThread = ClientStartup::startModelThread(*view);
    recordAnswers(*modelThread, *view);

    TCPAdaptor* link = TCPAdaptor::instance();
    ASSERT_TRUE(waitUntil([&view, link] { return view->currentScreen() == "HomeScreen" && link->isReady(); }, 60000))
        << view->currentScreen().toStdString();
    EXPECT_TRUE(view->offlineMode());
    // The start that a stop followed at once said nothing, so no link went to its model.
    EXPECT_EQ(answers, QStringList({"stopped", "stopped", "started"}));
    QSignalSpy records(link, &TCPAdaptor::dataAvailable);
    emit link->sendMessage("get \"\\\\Node\\AT\\Software_Version\"\n");
    ASSERT_TRUE(waitUntil([&records] {
        for (const QList<QVariant>& arguments : records) {
            if (arguments.at(0).value<DataFromDevice>().svName == QLatin1String("Node\\AT\\Software_Version"))
                return true;
        }
        return false;
    }));
    // Nothing stops the model afterwards.
    KstTest::runEvents(500);
    EXPECT_TRUE(link->isReady());
    EXPECT_EQ(answers.size(), 3);

    ASSERT_TRUE(KstTest::disconnectLink(*link));
    ClientStartup::finishModelThread(*modelThread);
    modelThread.reset();
    view.reset();
    TuningFileManager::instance()->shutdown();
}

// Start-up as qMain runs it: the model thread and the offline processor
// come up before the window. On a first run the model is started and stopped
// once to make its presets database, which takes the stored hardware type;
// the discovery page's requests then take the model that runs, which stays.
TEST_F(OfflineModelStartupTest, TheOfflineProcessorStartsWhileTheWindowIsMade)
{
    const QString data = sandbox.applicationDataFolder();
    QDir().mkpath(data);
    Zq8Settings settings;
    settings.setValue(SettingsKeys::ConsolePort, QString::number(freePort()));
    settings.setValue(SettingsKeys::DatabaseHardwareType, QStringLiteral("Dante"));
    ClientStartup::prepareApplicationData(settings, data, ClientStartup::applicationVersion());
    registerQmlTypes();
    std::unique_ptr<ViewLoader> view = ClientStartup::makeMainView();
    std::unique_ptr<ModelThreadObject> modelThread = ClientStartup::startModelThread(*view);
    recordAnswers(*modelThread, *view);
    ClientStartup::startOfflineModelAhead(*view, settings);
    ClientStartup::showMainView(*view, QGuiApplication::platformName());

    TCPAdaptor* link = TCPAdaptor::instance();
    QSignalSpy records(link, &TCPAdaptor::dataAvailable);
    ASSERT_TRUE(waitUntil([&view, link] { return view->currentScreen() == "HomeScreen" && link->isReady(); }, 60000))
        << view->currentScreen().toStdString();
    EXPECT_TRUE(view->offlineMode());
    emit link->sendMessage("get \"\\\\Node\\SV\\HardwareVersion\"\n");
    ASSERT_TRUE(waitUntil([&records] {
        for (const QList<QVariant>& arguments : records) {
            const DataFromDevice record = arguments.at(0).value<DataFromDevice>();
            if (record.svName == QLatin1String("Node\\SV\\HardwareVersion"))
                return record.value == QLatin1String("Dante");
        }
        return false;
    }));
    KstTest::runEvents(500);
    EXPECT_TRUE(link->isReady());
    EXPECT_EQ(answers, QStringList({"stopped", "started"}));

    ASSERT_TRUE(KstTest::disconnectLink(*link));
    ClientStartup::finishModelThread(*modelThread);
    modelThread.reset();
    view.reset();
    TuningFileManager::instance()->shutdown();
}

} // namespace
