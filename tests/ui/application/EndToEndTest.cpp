// One operator's walk through the application: the real start-up in this
// process on a real window, in a home of its own with discovery aimed at
// 127.0.0.1 and a free console port, driven only as the operator would (clicks,
// typing, what the items show), with a second console on the offline
// processor checking what reached it. Every visited page is kept as a
// screenshot. The walk ends by closing the window, and the application's
// shutdown leaves a sound presets database holding the final state, no lock
// file and a log of the screens without any password.

#include "appsupport/ClientSandbox.h"
#include "appsupport/EventWait.h"
#include "appsupport/MainWindowDriver.h"
#include "builder/ClientConfigBuilder.h"
#include "common/MoravexCommand.h"
#include "config/MoravexConfigBuilder.h"
#include "link/TCPAdaptor.h"
#include "offline/ModelThreadObject.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "startup/ClientStartup.h"
#include "startup/QmlTypeRegistration.h"
#include "support/LoopbackPeer.h"
#include "support/PresetsDatabaseRows.h"
#include "users/UserTable.h"
#include "view/ViewLoader.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QQuickView>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

namespace {

using KstTest::MainWindowDriver;
using KstTest::waitUntil;

// Start-up copies, builds and starts a whole model under the sanitizers.
constexpr int StartMs = 120000;
constexpr int ApplyMs = 60000;

const QString OutputName = QStringLiteral("E2E Out");

quint16 freeConsolePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// The offline processor's console, logged in as the built-in user.
class ProcessorConsole
{
public:
    explicit ProcessorConsole(quint16 port)
        : m_peer(port)
    {
        const std::string user = Kst::UserTable::getBuiltInCredential();
        if (m_peer.read(16) != "Oxanet Console\r\n")
            throw std::runtime_error("no console greeting");
        m_peer.send("connect " + user + " " + user + "\r\n");
        if (m_peer.readLine() != "connect logged in as " + user + "\n")
            throw std::runtime_error("login refused");
    }
    // A state variable's text form.
    QString get(const std::string& path)
    {
        m_peer.send("get \"" + path + "\"\r\n");
        const QString line = QString::fromStdString(m_peer.readLine()).trimmed();
        const int value = line.indexOf(QStringLiteral("\" \""));
        return value < 0 ? QString() : line.mid(value + 3, line.size() - value - 4);
    }
    // The configuration document the processor publishes.
    QJsonObject configuration()
    {
        QString text = get(R"(\\Node\Config\SV\Config)");
        text.replace('`', '"');
        return QJsonDocument::fromJson(text.toUtf8()).object();
    }

private:
    KstTest::LoopbackPeer m_peer;
};

// One column of a document's ".builderConfig" by its name.
QJsonArray builderColumn(const QJsonObject& document, const QString& name)
{
    for (const QJsonValue& column : document.value(".builderConfig").toObject().value("Columns").toArray()) {
        if (column.toArray().at(0).toString() == name)
            return column.toArray();
    }
    return {};
}

// This process's resident set in MB (reported, not checked: the sanitizers weigh in).
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The display grids of the templates' default build.
QJsonArray defaultBuildGrids()
{
    if (!ClientConfigBuilder::loadTemplates())
        return {};
    MoravexConfigBuilder& builder = ClientConfigBuilder::instance();
    Json::Value built;
    if (!builder.buildConfig(built, builder.defaultConfig()))
        return {};
    std::string text;
    writeJsonText(built, text, false);
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object().value("gridsDisplay").toArray();
}

class EndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        port = freeConsolePort();
        Zq8Settings settings;
        settings.setValue(SettingsKeys::DiscoveryTargets, QStringLiteral("127.0.0.1>127.0.0.1"));
        settings.setValue(SettingsKeys::ConsolePort, QString::number(port));
    }
    void TearDown() override
    {
        // A walk that stopped half-way still ends the model thread as the application would.
        if (modelThread)
            shutDown();
        // The log handler start-up installed writes into this test's home.
        qInstallMessageHandler(nullptr);
    }

    // What qMain does before its event loop, in its order.
    void startUp()
    {
        dataFolder = ClientStartup::createApplicationDataFolder();
        lock = ClientStartup::takeInstanceLock();
        ASSERT_TRUE(lock);
        ClientStartup::startLog(dataFolder);
        settings = std::make_unique<Zq8Settings>();
        ClientStartup::prepareApplicationData(*settings, dataFolder, ClientStartup::applicationVersion());
        registerQmlTypes();
        std::unique_ptr<ViewLoader> view = ClientStartup::createMainView(QGuiApplication::platformName());
        modelThread = ClientStartup::startModelThread(*view);
        driver = std::make_unique<MainWindowDriver>(std::move(view));
    }
    // What qMain does after its event loop.
    void shutDown()
    {
        ClientStartup::finishModelThread(*modelThread);
        QObject::disconnect(&driver->view(), nullptr, nullptr, nullptr);
        modelThread.reset();
        driver.reset();
        settings.reset();
        lock.reset();
    }

    void screenshot(const char* page) { driver->screenshot(QString::fromLatin1(page)); }

    KstTest::ClientSandbox sandbox;
    quint16 port = 0;
    QString dataFolder;
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<Zq8Settings> settings;
    std::unique_ptr<ModelThreadObject> modelThread;
    std::unique_ptr<MainWindowDriver> driver;
};

TEST_F(EndToEndTest, FromStartToHomeThroughConfigurationModeAndClosed)
{
    startUp();

    // Home on the offline processor, showing the default build's grid.
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml", StartMs)) << driver->pageFile().toStdString();
    ASSERT_TRUE(driver->waitForItem("home.cell.in.0.0", StartMs));
    ProcessorConsole console(port);
    const QJsonObject started = console.configuration();
    const QJsonArray grids = started.value("gridsDisplay").toArray();
    EXPECT_EQ(grids, defaultBuildGrids());
    int blocks = 0;
    for (const QJsonValue& grid : grids) {
        const QString name = grid.toObject().value("Name").toString();
        const QJsonArray columns = grid.toObject().value("Map").toArray();
        for (int c = 0; c < columns.size(); ++c) {
            for (int r = 0; r < columns.at(c).toArray().size(); ++r) {
                const QString block = QStringLiteral("home.cell.%1.%2.%3.button").arg(name).arg(c).arg(r);
                EXPECT_TRUE(driver->property(block, "visible").toBool()) << block.toStdString();
                ++blocks;
            }
        }
    }
    EXPECT_GT(blocks, 40);
    screenshot("home");

    // Configuration mode: output 1's crossover becomes another variant, output 1 gets a name, both applied.
    const QString variantBefore = builderColumn(started, "Column_Out_Crossover").at(1).toArray().at(1).toString();
    ASSERT_TRUE(driver->clickWhenReady("home.configure"));
    ASSERT_TRUE(driver->waitForItem("config.overlay"));
    ASSERT_TRUE(driver->clickWhenReady("home.cell.out.3.0.button"));
    ASSERT_TRUE(waitUntil([this] { return !driver->property("config.overlay", "choices").toList().isEmpty(); }));
    // The overlay offers other block types first, then the crossover variants.
    const QVariantList choices = driver->property("config.overlay", "choices").toList();
    QString chosen;
    for (int i = 0; i < choices.size() && chosen.isEmpty(); ++i) {
        if (choices.at(i).toMap().value("kind").toString() != QLatin1String("xover"))
            continue;
        ASSERT_TRUE(driver->clickWhenReady(QStringLiteral("config.choice.%1").arg(i)));
        if (waitUntil([this] { return driver->property("config.apply", "enabled").toBool(); }, 2000))
            chosen = choices.at(i).toMap().value("text").toString();
    }
    ASSERT_FALSE(chosen.isEmpty()) << "no crossover variant could be chosen";
    ASSERT_TRUE(driver->clickWhenReady("home.cell.out.7.0.button"));
    ASSERT_TRUE(driver->typeText("config.outputName.input", OutputName));
    driver->pressKey(Qt::Key_Return);
    screenshot("configuration-mode");
    ASSERT_TRUE(driver->clickWhenReady("config.apply"));
    ASSERT_TRUE(driver->clickWhenReady("dialog.button.1"));
    ASSERT_TRUE(waitUntil([this] { return driver->find("config.overlay") == nullptr; }, ApplyMs));
    ASSERT_TRUE(driver->waitForItem("home.cell.in.0.0", ApplyMs));
    const QJsonObject applied = console.configuration();
    EXPECT_EQ(builderColumn(applied, "Column_Output").at(1).toArray().at(1).toString(), OutputName);
    const QString variantAfter = builderColumn(applied, "Column_Out_Crossover").at(1).toArray().at(1).toString();
    EXPECT_NE(variantAfter, variantBefore) << chosen.toStdString();
    EXPECT_TRUE(driver->waitForText("home.outName.0", OutputName));
    screenshot("home-applied");

    std::cout << "Resident memory after the walk: " << residentMegabytes() << " MB" << std::endl;

    // Closing the window disconnects and closes it (the application's event loop
    // then ends); shutdown stores the offline processor's state.
    driver->view().view()->close();
    EXPECT_FALSE(driver->view().view()->isVisible());
    EXPECT_TRUE(waitUntil([] { return !TCPAdaptor::instance()->isConnected(); }));
    shutDown();

    const std::string database = QFile::encodeName(dataFolder + "/Presets.db").toStdString();
    EXPECT_EQ(KstTest::integrityCheck(database), "ok");
    const std::string finalState = KstTest::queryText(database, "SELECT BuilderConfig FROM Presets WHERE NameID = ?",
                                                      std::string("0"))
                                       .value_or("");
    EXPECT_NE(finalState.find(OutputName.toStdString()), std::string::npos) << finalState;
    EXPECT_NE(finalState.find(variantAfter.toStdString()), std::string::npos) << finalState;
    EXPECT_FALSE(QFileInfo::exists(sandbox.tempFolder() + "/" + ClientStartup::LockFileName));
    QFile log(sandbox.logFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    for (const char* entry : {"Entering state: Discovery", "Entering state: HomeScreen", "Offline model started."})
        EXPECT_TRUE(logged.contains(entry)) << entry;
    EXPECT_FALSE(logged.contains(QByteArray::fromStdString(Kst::UserTable::getBuiltInCredential())));
}

} // namespace
