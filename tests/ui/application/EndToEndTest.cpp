// One operator's walk through the application: the real start-up in this
// process on a real window, in a home of its own with discovery aimed at
// 127.0.0.1 and a free console port, driven only as the operator would (clicks,
// typing, what the items show), with a second console on the offline
// processor checking what reached it: home with the default build's grid, a
// configuration change applied, presets stored, recalled and renamed, a
// parametric EQ gain nudged, the setup wizard's shortest setup run to its end.
// Every visited page is kept as a screenshot. The walk ends by closing the
// window, and the application's shutdown leaves a sound presets database
// holding the final state, no lock file and a log of the screens without any
// password.

#include "appsupport/ClientProcess.h"
#include "appsupport/ClientSandbox.h"
#include "appsupport/EventWait.h"
#include "appsupport/MainWindowDriver.h"
#include "appsupport/QtPrinters.h"
#include "builder/ClientConfigBuilder.h"
#include "common/MoravexCommand.h"
#include "config/MoravexConfigBuilder.h"
#include "link/TCPAdaptor.h"
#include "offline/ModelThreadObject.h"
#include "settings/Zq8Settings.h"
#include "startup/ClientStartup.h"
#include "startup/QmlTypeRegistration.h"
#include "support/ConsoleLogin.h"
#include "support/LoopbackPeer.h"
#include "support/PresetsDatabaseRows.h"
#include "support/ResidentMemory.h"
#include "users/UserTable.h"
#include "view/ViewLoader.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickView>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace {

using KstTest::MainWindowDriver;
using KstTest::waitUntil;

// Start-up copies, builds and starts a whole model under the sanitizers.
constexpr int StartMs = 120000;
constexpr int ApplyMs = 60000;

// Too long for one line beside the grid: it takes two.
const QString OutputName = QStringLiteral("Left Full Range");
// A factory preset whose chain differs from the default build's ("Stereo Fullrange").
constexpr int OtherChainSlot = 17;

// The offline processor's console, logged in as the built-in user.
class ProcessorConsole
{
public:
    explicit ProcessorConsole(quint16 port)
        : m_peer(KstTest::builtInUserConsole(port))
    {
    }
    // A state variable's text form; empty when the processor gives none in time. A
    // busy processor may answer a read after the peer's wait for it has ended: that
    // late reply, or a part of a line, is never taken for the answer to a later read.
    QString get(const std::string& path)
    {
        m_peer->send("get \"" + path + "\"\r\n");
        const std::string head = "get \"" + path + "\" \"";
        const QDeadlineTimer deadline(ApplyMs);
        std::string line;
        while (!deadline.hasExpired()) {
            const std::string part = m_peer->readLine();
            if (part.empty() && m_peer->closedByServer())
                break;
            line += part;
            if (line.empty() || line.back() != '\n')
                continue;
            if (line.compare(0, head.size(), head) == 0) {
                const QString reply = QString::fromStdString(line).trimmed();
                return reply.mid(static_cast<int>(head.size()), reply.size() - static_cast<int>(head.size()) - 1);
            }
            line.clear();
        }
        return QString();
    }
    // The configuration document the processor publishes.
    QJsonObject configuration()
    {
        QString text = get(R"(\\Node\Config\SV\Config)");
        text.replace('`', '"');
        return QJsonDocument::fromJson(text.toUtf8()).object();
    }

private:
    std::unique_ptr<KstTest::LoopbackPeer> m_peer;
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

// The number of a gain's text ("1.5dB").
double decibels(QString text)
{
    return text.remove(QStringLiteral("dB")).trimmed().toDouble();
}

// The entry of a display grid's map at the column and row.
QString gridEntry(const QJsonArray& grids, const QString& name, int column, int row)
{
    for (const QJsonValue& grid : grids) {
        if (grid.toObject().value("Name").toString() == name)
            return grid.toObject().value("Map").toArray().at(column).toArray().at(row).toString();
    }
    return QString();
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

// The answers of the shortest system setup: a PA system on one mono input, a
// listed full-range speaker without subs, a listed amplifier, applied; a list
// not named here is answered with its first row.
const std::map<QString, QString> SetupAnswers = {
    {"StartFromWhat", "YES"},          {"SelectItemsToSetup", "PA SYSTEM"}, {"SelectPaInputFormat", "MONO"},
    {"SelectFirstPaInput", "ANALOG1"}, {"SelectPaOutputFormat", "MONO"},   {"SelectMainSpeakerMode", "FULL RANGE"},
    {"PromptUsingSubs", "NO"},         {"PromptApplySetup", "YES"},
};

// The brands chosen from the lists: the shipped library's full-range speaker.
const std::map<QString, QString> ListedBrands = {{"SelectMainSpeaker", "Mervane"}};

class EndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override { port = KstTest::aimAtLoopback(); }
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
        lock = ClientStartup::takeInstanceLock(dataFolder);
        ASSERT_TRUE(lock);
        ClientStartup::startLog(dataFolder);
        settings = std::make_unique<Zq8Settings>();
        ClientStartup::prepareApplicationData(*settings, dataFolder, ClientStartup::applicationVersion());
        registerQmlTypes();
        std::unique_ptr<ViewLoader> view = ClientStartup::makeMainView();
        modelThread = ClientStartup::startModelThread(*view);
        ClientStartup::startOfflineModelAhead(*view, *settings);
        ClientStartup::showMainView(*view, QGuiApplication::platformName());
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

    void screenshot(const QString& page)
    {
        KstTest::runEvents(200);
        driver->screenshot(page);
    }

    // Every block of the display grids has its button on the home page; the number of blocks.
    int homeShowsBlocksOf(const QJsonArray& grids)
    {
        int blocks = 0;
        for (const QJsonValue& grid : grids) {
            const QString name = grid.toObject().value("Name").toString();
            const QJsonArray columns = grid.toObject().value("Map").toArray();
            for (int c = 0; c < columns.size(); ++c) {
                for (int r = 0; r < columns.at(c).toArray().size(); ++r) {
                    const QString entry = columns.at(c).toArray().at(r).toString();
                    if (entry.isEmpty() || entry == QLatin1String("LINKED") || entry == QLatin1String("EMPTY"))
                        continue;
                    const QString block = QStringLiteral("home.cell.%1.%2.%3.button").arg(name).arg(c).arg(r);
                    EXPECT_TRUE(driver->waitForVisible(block)) << block.toStdString() << " " << entry.toStdString();
                    ++blocks;
                }
            }
        }
        return blocks;
    }

    // Selects a presets slot, scrolling the list to it.
    bool selectSlot(int id)
    {
        const QString name = "presets.slot." + QString::number(id);
        return driver->showRow("presets.slots", id - 1) && driver->waitForItem(name) && driver->clickWhenReady(name);
    }
    bool slotReads(int id, const QString& text)
    {
        driver->showRow("presets.slots", id - 1);
        return driver->waitForText("presets.slot." + QString::number(id) + ".name", text, ApplyMs);
    }
    // Types the answer into the dialog's field and takes it.
    bool answerDialog(const QString& text)
    {
        if (!driver->waitForVisible("dialog.overlay") || !driver->typeText("dialog.field.input", text))
            return false;
        driver->pressKey(Qt::Key_Return);
        return true;
    }
    bool confirmDialog() { return driver->waitForVisible("dialog.overlay") && driver->clickWhenReady("dialog.button.1"); }

    // The wizard page shown now (its objectName) and the state it shows; empty while none.
    QPair<QString, QString> wizardPage() const
    {
        const QObject* loader = driver->find(QStringLiteral("wizard.page"));
        const QObject* shown = loader ? loader->property("item").value<QObject*>() : nullptr;
        if (!shown)
            return {};
        return {shown->objectName(), shown->property("wizardState").toString()};
    }
    // Answers the page of the state as the shortest setup does and goes on.
    ::testing::AssertionResult answerWizardPage(const QString& page, const QString& state)
    {
        if (page == QLatin1String("wizard.list")) {
            const auto answer = SetupAnswers.find(state);
            const bool chosen = answer != SetupAnswers.end() ? driver->clickItemWithText("wizard.row.", answer->second)
                                                             : driver->clickWhenReady("wizard.row.0");
            if (!chosen)
                return ::testing::AssertionFailure() << "no answer on " << state.toStdString();
        } else if (page == QLatin1String("wizard.nested")) {
            const auto brand = ListedBrands.find(state);
            const bool brandChosen = brand != ListedBrands.end() ? driver->clickItemWithText("wizard.brand.", brand->second)
                                                                 : driver->clickWhenReady("wizard.brand.0");
            if (!brandChosen || !driver->clickWhenReady("wizard.model.0"))
                return ::testing::AssertionFailure() << "no listed choice on " << state.toStdString();
        }
        if (!driver->waitForEnabled("wizard.next") || !driver->clickWhenReady("wizard.next"))
            return ::testing::AssertionFailure() << "no way on from " << state.toStdString();
        return ::testing::AssertionSuccess();
    }

    KstTest::ClientSandbox sandbox;
    quint16 port = 0;
    QString dataFolder;
    std::unique_ptr<ClientStartup::InstanceLock> lock;
    std::unique_ptr<Zq8Settings> settings;
    std::unique_ptr<ModelThreadObject> modelThread;
    std::unique_ptr<MainWindowDriver> driver;
};

TEST_F(EndToEndTest, AnOperatorsWalkFromStartToAFinishedSetupAndAClose)
{
    startUp();

    // Home on the offline processor, showing the default build's grid.
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml", StartMs)) << driver->pageFile().toStdString();
    ASSERT_TRUE(driver->waitForItem("home.cell.in.0.0", StartMs));
    ProcessorConsole console(port);
    const QJsonObject started = console.configuration();
    const QJsonArray grids = started.value("gridsDisplay").toArray();
    EXPECT_EQ(grids, defaultBuildGrids());
    EXPECT_GT(homeShowsBlocksOf(grids), 40);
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
    EXPECT_FALSE(driver->property("home.outName.0", "truncated").toBool());
    screenshot("home-applied");

    // Presets: the state stored in slot 5, a factory preset with another chain
    // recalled and slot 5 recalled again (the grid follows both), slot 5 renamed.
    const QJsonArray storedGrids = applied.value("gridsDisplay").toArray();
    ASSERT_TRUE(driver->clickWhenReady("top.presets"));
    ASSERT_TRUE(driver->waitForPage("ScreenPresets.qml"));
    ASSERT_TRUE(driver->waitForItem("presets.slot.1.name", ApplyMs));
    ASSERT_TRUE(selectSlot(5));
    ASSERT_TRUE(driver->clickWhenReady("presets.store"));
    ASSERT_TRUE(answerDialog("E2E"));
    ASSERT_TRUE(slotReads(5, "5 - E2E"));
    screenshot("presets-stored");
    ASSERT_TRUE(selectSlot(OtherChainSlot));
    ASSERT_TRUE(driver->clickWhenReady("presets.recall"));
    ASSERT_TRUE(confirmDialog());
    QJsonArray recalledGrids;
    ASSERT_TRUE(waitUntil(
        [&] { return (recalledGrids = console.configuration().value("gridsDisplay").toArray()) != storedGrids; },
        ApplyMs));
    ASSERT_TRUE(driver->clickWhenReady("top.home"));
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
    EXPECT_GT(homeShowsBlocksOf(recalledGrids), 20);
    screenshot("home-factory-preset");
    ASSERT_TRUE(driver->clickWhenReady("top.presets"));
    ASSERT_TRUE(driver->waitForPage("ScreenPresets.qml"));
    ASSERT_TRUE(selectSlot(5));
    ASSERT_TRUE(driver->clickWhenReady("presets.recall"));
    ASSERT_TRUE(confirmDialog());
    ASSERT_TRUE(waitUntil([&] { return console.configuration().value("gridsDisplay").toArray() == storedGrids; },
                          ApplyMs));
    ASSERT_TRUE(selectSlot(5));
    ASSERT_TRUE(driver->clickWhenReady("presets.rename"));
    ASSERT_TRUE(answerDialog("E2E 2"));
    ASSERT_TRUE(slotReads(5, "5 - E2E 2"));
    screenshot("presets-renamed");
    ASSERT_TRUE(driver->clickWhenReady("top.home"));
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
    EXPECT_GT(homeShowsBlocksOf(storedGrids), 20);

    // The parametric EQ of output 1: band 1's gain one step up, as the processor reads it.
    const QString peq = gridEntry(storedGrids, "out", 4, 0);
    ASSERT_FALSE(peq.isEmpty());
    const std::string gainPath = ("\\\\Preset\\" + peq + "\\SV\\Band_1_Gain").toStdString();
    const QString gainBefore = console.get(gainPath);
    ASSERT_TRUE(driver->clickWhenReady("home.cell.out.4.0.button"));
    ASSERT_TRUE(driver->waitForPage("Zq8PEQ.qml"));
    ASSERT_TRUE(driver->clickWhenReady("peq.gain.field.up"));
    ASSERT_TRUE(waitUntil([&] { return console.get(gainPath) != gainBefore; })) << gainBefore.toStdString();
    EXPECT_GT(decibels(console.get(gainPath)), decibels(gainBefore)) << gainBefore.toStdString();
    screenshot("peq");
    ASSERT_TRUE(driver->clickWhenReady("top.home"));
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));

    // The setup wizard from its menu along the shortest setup to its end, every page kept.
    ASSERT_TRUE(driver->clickWhenReady("top.wizard"));
    ASSERT_TRUE(driver->waitForPage("ScreenWizard.qml"));
    ASSERT_TRUE(waitUntil([this] { return wizardPage().first == QLatin1String("wizard.list"); }));
    screenshot("wizard-menu");
    ASSERT_TRUE(driver->clickItemWithText("wizard.row.", "RUN SYSTEM SETUP WIZARD"));
    QStringList visited;
    QString state;
    // A state the wizard passes through by itself moves on within a few ticks:
    // a page is answered once it has stood for a while. The wait asks once more
    // when it has found one, by which time such a state may have passed: the
    // page found stands.
    bool settled = false;
    const auto settledOnNewPage = [&] {
        if (settled)
            return true;
        state = console.get(R"(\\Node\Wizard\SV\WizardState)");
        if (state.isEmpty() || wizardPage().second != state || (!visited.isEmpty() && visited.last() == state))
            return false;
        KstTest::runEvents(300);
        settled = console.get(R"(\\Node\Wizard\SV\WizardState)") == state && wizardPage().second == state;
        return settled;
    };
    for (int step = 0; step < 40; ++step) {
        settled = false;
        ASSERT_TRUE(waitUntil(settledOnNewPage, 30000))
            << "stuck after " << visited.join(" > ").toStdString() << " in " << state.toStdString() << ", the page "
            << wizardPage().first.toStdString() << " showing " << wizardPage().second.toStdString() << ", the status "
            << console.get(R"(\\Node\Wizard\SV\WizardStatus)").toStdString();
        visited << state;
        screenshot(QStringLiteral("wizard-%1-%2").arg(step, 2, 10, QLatin1Char('0')).arg(state));
        if (state == QLatin1String("SetupComplete"))
            break;
        ASSERT_TRUE(answerWizardPage(wizardPage().first, state)) << visited.join(" > ").toStdString();
    }
    ASSERT_EQ(visited.last(), QStringLiteral("SetupComplete")) << visited.join(" > ").toStdString();
    std::cout << "Wizard path: " << visited.join(" > ").toStdString() << std::endl;
    ASSERT_TRUE(driver->clickWhenReady("wizard.exit"));
    ASSERT_TRUE(driver->clickWhenReady("top.home"));
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
    // Home shows the chain the wizard built.
    const QJsonObject built = console.configuration();
    EXPECT_NE(built.value(".builderConfig"), applied.value(".builderConfig"));
    EXPECT_GT(homeShowsBlocksOf(built.value("gridsDisplay").toArray()), 20);
    screenshot("home-built");
    std::cout << "Resident memory after the walk: " << KstTest::residentMegabytes() << " MB" << std::endl;

    // Closing the window disconnects and closes it (the application's event loop
    // then ends); shutdown stores the offline processor's state.
    driver->view().view()->close();
    EXPECT_FALSE(driver->view().view()->isVisible());
    EXPECT_TRUE(waitUntil([] { return !TCPAdaptor::instance()->isConnected(); }));
    shutDown();

    const std::string database = QFile::encodeName(dataFolder + "/Presets.db").toStdString();
    EXPECT_EQ(KstTest::integrityCheck(database), "ok");
    // Row "0" holds the chain the processor ran last: the one the wizard built.
    const std::string storedChain = KstTest::queryText(database, "SELECT BuilderConfig FROM Presets WHERE NameID = ?",
                                                       std::string("0"))
                                        .value_or("");
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(storedChain)).object(),
              built.value(".builderConfig").toObject())
        << storedChain;
    EXPECT_FALSE(QFileInfo::exists(sandbox.tempFolder() + "/" + ClientStartup::LockFileName));
    QFile log(sandbox.logFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    for (const char* entry : {"Entering state: Discovery", "Entering state: HomeScreen", "Entering state: Presets",
                              "Entering state: PEQ", "Entering state: Wizard", "Offline model started."})
        EXPECT_TRUE(logged.contains(entry)) << entry;
    EXPECT_FALSE(logged.contains(QByteArray::fromStdString(Kst::UserTable::getBuiltInCredential())));
}

} // namespace
