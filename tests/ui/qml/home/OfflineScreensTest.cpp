// The application as an operator first meets it, with its own offline
// processor wired as start-up wires it: a fresh start with the default
// settings ends on the offline processor's home screen; the presets page
// stores, renames, saves, transfers and deletes presets there; and, logged in
// to the model host, the utilities copy the host's presets database, refusing
// to close the window while they do.

#include "appsupport/UnusedPort.h"
#include "appsupport/BindingAudit.h"
#include "appsupport/ClientSandbox.h"
#include "appsupport/ColourContrast.h"
#include "appsupport/EventWait.h"
#include "appsupport/HttpTestServer.h"
#include "appsupport/LinkTest.h"
#include "appsupport/MainWindowDriver.h"
#include "appsupport/SharedModelHost.h"
#include "link/TCPAdaptor.h"
#include "offline/ModelThreadObject.h"
#include "presets/FileSystemModel.h"
#include "settings/NetworkSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "startup/ClientStartup.h"
#include "support/ConsoleLogin.h"
#include "support/LoginFloodPeer.h"
#include "support/LoopbackPeer.h"
#include "tuningfiles/TuningFileManager.h"
#include "view/ViewLoader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using KstTest::BindingAudit;
using KstTest::MainWindowDriver;
using KstTest::SharedModelHost;
using KstTest::waitUntil;

const QColor OfflineDot("#8E7CC3");
const QColor SelectedRow("#2D9CDB");
// Starting the offline processor loads the whole model.
constexpr int ModelStartMs = 60000;

class OfflineScreensTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // One host for the program: the options of every suite in it.
        SharedModelHost::setOptions({"--datagrams", "--storage"});
        sandbox = std::make_unique<KstTest::ClientSandbox>();
        const QString data = sandbox->applicationDataFolder();
        QDir().mkpath(data);
        offlinePort = KstTest::unusedPort();
        Zq8Settings settings;
        settings.setValue(SettingsKeys::ConsolePort, QString::number(offlinePort));
        ClientStartup::prepareApplicationData(settings, data, ClientStartup::applicationVersion());
        driver = std::make_unique<MainWindowDriver>(std::vector<ViewLoader::ContextObject>{},
                                                    [](ViewLoader& view) {
                                                        modelThread = ClientStartup::startModelThread(view);
                                                    });
    }
    static void TearDownTestSuite()
    {
        KstTest::disconnectLink(*TCPAdaptor::instance());
        driver->view().setOfflineMode(false);
        ClientStartup::finishModelThread(*modelThread);
        modelThread.reset();
        driver.reset();
        TuningFileManager::instance()->shutdown();
        sandbox.reset();
    }

    static bool offlineHome()
    {
        if (driver->view().offlineMode() && TCPAdaptor::instance()->isReady()) {
            if (driver->pageFile() != "Zq8HomeScreen.qml")
                driver->sendGuiSignal("HomeButtonPressed");
        }
        return driver->waitForPage("Zq8HomeScreen.qml", ModelStartMs) && driver->view().offlineMode()
               && driver->waitForItem("home.cell.in.0.0", ModelStartMs);
    }

    static void expectBindingsAnswered(std::uint16_t port, const std::string& user, const std::string& password)
    {
        const auto bindings = BindingAudit::collect(driver->page());
        EXPECT_FALSE(bindings.empty());
        const auto failures = BindingAudit::check(bindings, port, user, password);
        EXPECT_TRUE(failures.empty()) << BindingAudit::describe(failures);
    }
    static void expectOfflineBindingsAnswered()
    {
        expectBindingsAnswered(offlinePort, NetworkSettings::consoleUser().toStdString(),
                               NetworkSettings::defaultDevicePassword().toStdString());
    }

    // Selects the slot, scrolling the list to it.
    static bool selectSlot(int id)
    {
        const QString name = "presets.slot." + QString::number(id);
        return driver->showRow("presets.slots", id - 1) && driver->waitForItem(name) && driver->clickWhenReady(name);
    }
    static bool slotReads(int id, const QString& text)
    {
        driver->showRow("presets.slots", id - 1);
        return driver->waitForText("presets.slot." + QString::number(id) + ".name", text, 20000);
    }
    // The slot's row reads the text where the list shows it now (not scrolled to it): the
    // list is read again in place, whether the name notice or the reading comes first.
    static bool slotShownReading(int id, const QString& text)
    {
        const QString name = "presets.slot." + QString::number(id);
        return waitUntil(
            [&] {
                const QQuickItem* list = driver->item("presets.slots");
                const QQuickItem* row = driver->item(name);
                if (!list || !row || !row->isVisible()
                    || driver->property(name + ".name", "text").toString() != text)
                    return false;
                const QRectF place = row->mapRectToItem(list, QRectF(0, 0, row->width(), row->height()));
                return place.top() >= 0 && place.bottom() <= list->height() + 0.5;
            },
            20000);
    }
    // Sets the offline processor's password as another console would.
    static void setOfflinePassword(const std::string& current, const std::string& next)
    {
        KstTest::LoopbackPeer console(offlinePort);
        EXPECT_EQ("", KstTest::logInConsole(console, NetworkSettings::consoleUser().toStdString(), current));
        console.send("set \"\\\\Node\\SV\\Password\\\" \"" + next + "\"\r\n");
        console.readLine();
    }
    // Answers the dialog's field and confirms it.
    static bool answer(const QString& text)
    {
        return driver->waitForVisible("dialog.overlay") && driver->typeText("dialog.field.input", text)
               && (driver->pressKey(Qt::Key_Return), true);
    }
    static bool confirm()
    {
        return driver->waitForVisible("dialog.overlay") && driver->clickWhenReady("dialog.button.1");
    }

    static inline std::unique_ptr<KstTest::ClientSandbox> sandbox;
    static inline std::unique_ptr<ModelThreadObject> modelThread;
    static inline std::unique_ptr<MainWindowDriver> driver;
    static inline quint16 offlinePort = 0;
};

TEST_F(OfflineScreensTest, AFreshStartWithTheDefaultsReachesHomeOnTheOfflineProcessor)
{
    ASSERT_TRUE(offlineHome());
    EXPECT_EQ(driver->property("top.chip.text", "text").toString(),
              QStringLiteral("OFFLINE - Virtual MORAVEX (Standard)"));
    EXPECT_EQ(driver->pixelAtCentre("top.chip.dot"), OfflineDot);
    // What the operator checks first shows whole: the processor and its loaded preset.
    EXPECT_FALSE(driver->property("top.chip.text", "truncated").toBool());
    ASSERT_TRUE(driver->waitForItemState("top.preset", [](const QQuickItem& preset) {
        return preset.property("text").toString().startsWith(QLatin1String("1 - "));
    })) << driver->property("top.preset", "text").toString().toStdString();
    EXPECT_FALSE(driver->property("top.preset", "truncated").toBool());
    // The first run let the model make its presets database.
    EXPECT_TRUE(QFile::exists(sandbox->applicationDataFolder() + "/Presets.db"));
    EXPECT_EQ(Zq8Settings().value(SettingsKeys::IsPresetsDbAvailable).toString(), QStringLiteral("true"));
    driver->screenshot("home-offline");
    expectOfflineBindingsAnswered();
}

TEST_F(OfflineScreensTest, ABannerTakesItsOwnRowAboveThePage)
{
    ASSERT_TRUE(offlineHome());
    const auto pageTop = [] { return driver->page()->mapToScene(QPointF(0, 0)).y(); };
    const qreal shownAlone = pageTop();
    QMetaObject::invokeMethod(driver->root(), "showBanner", Q_ARG(QVariant, QStringLiteral("warning")),
                              Q_ARG(QVariant, QStringLiteral("The processor did not answer in time.")));
    ASSERT_TRUE(driver->waitForVisible("banner"));
    const QQuickItem* banner = driver->item("banner");
    const auto bannerBottom = [banner] { return banner->mapToScene(QPointF(0, banner->height())).y(); };
    EXPECT_TRUE(waitUntil([&] { return pageTop() >= bannerBottom(); })) << pageTop() << " " << bannerBottom();
    KstTest::runEvents(100);
    driver->screenshot("home-banner");
    ASSERT_TRUE(driver->clickWhenReady("banner.dismiss"));
    EXPECT_TRUE(waitUntil([&] { return pageTop() == shownAlone; }));
}

TEST_F(OfflineScreensTest, PresetsAreStoredRenamedSavedTransferredAndDeleted)
{
    ASSERT_TRUE(offlineHome());
    driver->sendGuiSignal("Presets");
    ASSERT_TRUE(driver->waitForPage("ScreenPresets.qml"));
    ASSERT_TRUE(driver->waitForItem("presets.slot.1.name", 20000));
    ASSERT_TRUE(driver->showRow("presets.slots", 99));
    ASSERT_TRUE(driver->waitForItem("presets.slot.100"));

    ASSERT_TRUE(selectSlot(3));
    EXPECT_EQ(driver->pixel("presets.slot.3", QPointF(4, 4)), SelectedRow);
    EXPECT_GE(KstTest::contrast(driver->property("presets.slot.3.name", "color").value<QColor>(), SelectedRow), 4.5);
    ASSERT_TRUE(driver->clickWhenReady("presets.store"));
    ASSERT_TRUE(answer("Band"));
    ASSERT_TRUE(slotReads(3, "3 - Band"));

    ASSERT_TRUE(selectSlot(3));
    ASSERT_TRUE(driver->clickWhenReady("presets.rename"));
    ASSERT_TRUE(answer("Live"));
    ASSERT_TRUE(slotReads(3, "3 - Live"));

    ASSERT_TRUE(selectSlot(3));
    ASSERT_TRUE(driver->clickWhenReady("presets.save"));
    ASSERT_TRUE(answer("Live"));
    ASSERT_TRUE(driver->waitForText("presets.file.0.name", "Live"));

    ASSERT_TRUE(driver->clickWhenReady("presets.file.0"));
    ASSERT_TRUE(selectSlot(4));
    ASSERT_TRUE(driver->clickWhenReady("presets.transfer"));
    ASSERT_TRUE(confirm());
    ASSERT_TRUE(slotReads(4, "4 - Live"));
    EXPECT_EQ(Zq8Settings().value(SettingsKeys::ButtonClicked).toString(), QStringLiteral("transfer-toDevice"));

    // A second file: the copy takes the next free name.
    ASSERT_TRUE(driver->clickWhenReady("presets.file.0"));
    ASSERT_TRUE(driver->clickWhenReady("presets.file.copy"));
    ASSERT_TRUE(driver->waitForVisible("dialog.overlay"));
    EXPECT_EQ(driver->property("dialog.field.input", "text").toString(), QStringLiteral("Live 2"));
    ASSERT_TRUE(driver->clickWhenReady("dialog.button.1"));
    ASSERT_TRUE(driver->waitForText("presets.file.1.name", "Live 2"));

    ASSERT_TRUE(selectSlot(3));
    ASSERT_TRUE(driver->clickWhenReady("presets.delete"));
    ASSERT_TRUE(driver->waitForVisible("dialog.overlay"));
    // What cannot be undone is confirmed with the destructive button: an outline, no fill.
    EXPECT_EQ(driver->property("dialog.button.1", "kind").toString(), QStringLiteral("destructive"));
    ASSERT_TRUE(confirm());
    ASSERT_TRUE(slotReads(3, "3 - Empty"));
    // The slot stays selected and is empty now: only Store is offered.
    EXPECT_TRUE(driver->property("presets.store", "enabled").toBool());
    for (const char* button : {"presets.recall", "presets.rename", "presets.delete", "presets.save"})
        EXPECT_TRUE(driver->waitForEnabled(button, false)) << button;
    ASSERT_TRUE(driver->showRow("presets.slots", 0));
    driver->screenshot("presets");
    expectOfflineBindingsAnswered();
}

TEST_F(OfflineScreensTest, ASelectedPresetDeletedOutOfViewReadsEmptyAndOffersOnlyStore)
{
    ASSERT_TRUE(offlineHome());
    driver->sendGuiSignal("Presets");
    ASSERT_TRUE(driver->waitForPage("ScreenPresets.qml"));
    ASSERT_TRUE(driver->waitForItem("presets.slot.1.name", 20000));
    const auto loadedName = [] { return driver->property("presets.loadedName", "value").toString(); };
    ASSERT_TRUE(waitUntil([&] { return !loadedName().isEmpty(); }));

    // An empty slot far down: the dialog offers the loaded preset's name, and Store needs a name.
    ASSERT_TRUE(selectSlot(40));
    ASSERT_TRUE(driver->clickWhenReady("presets.store"));
    ASSERT_TRUE(driver->waitForVisible("dialog.overlay"));
    EXPECT_EQ(driver->property("dialog.text", "text").toString(),
              QStringLiteral("The current settings are stored in slot 40."));
    EXPECT_EQ(driver->property("dialog.field.input", "text").toString(),
              loadedName() == "Empty" ? QString() : loadedName());
    ASSERT_TRUE(driver->typeText("dialog.field.input", " "));
    EXPECT_FALSE(driver->property("dialog.button.1", "enabled").toBool());
    driver->pressKey(Qt::Key_Return);
    EXPECT_TRUE(driver->property("dialog.overlay", "visible").toBool());
    driver->screenshot("presets-store-unnamed");
    ASSERT_TRUE(answer("Temp"));
    // The list is read again after a store: the stored row stays where it was shown.
    ASSERT_TRUE(slotShownReading(40, "40 - Temp"));

    ASSERT_TRUE(selectSlot(41));
    ASSERT_TRUE(driver->clickWhenReady("presets.store"));
    ASSERT_TRUE(answer("Other"));
    ASSERT_TRUE(slotShownReading(41, "41 - Other"));

    // Over a used slot: the preset replaced is named, the name offered is the loaded one's.
    ASSERT_TRUE(waitUntil([&] { return loadedName() == "Other"; }));
    ASSERT_TRUE(selectSlot(40));
    ASSERT_TRUE(driver->clickWhenReady("presets.store"));
    ASSERT_TRUE(driver->waitForVisible("dialog.overlay"));
    EXPECT_EQ(driver->property("dialog.text", "text").toString(),
              QStringLiteral("Preset 40 \"Temp\" is replaced by the current settings."));
    EXPECT_EQ(driver->property("dialog.field.input", "text").toString(), QStringLiteral("Other"));
    driver->screenshot("presets-store-over");
    ASSERT_TRUE(driver->clickWhenReady("dialog.button.0"));

    // Deleted while its row is scrolled away: the slot reads Empty, and only Store is offered.
    ASSERT_TRUE(driver->showRow("presets.slots", 0));
    ASSERT_TRUE(driver->waitForEnabled("presets.delete"));
    ASSERT_TRUE(driver->clickWhenReady("presets.delete"));
    ASSERT_TRUE(confirm());
    for (const char* button : {"presets.recall", "presets.rename", "presets.delete", "presets.save"})
        EXPECT_TRUE(driver->waitForEnabled(button, false)) << button;
    EXPECT_TRUE(driver->property("presets.store", "enabled").toBool());
    driver->screenshot("presets-deleted-out-of-view");
    EXPECT_TRUE(slotReads(40, "40 - Empty"));
    EXPECT_EQ(driver->pixel("presets.slot.40", QPointF(4, 4)), SelectedRow);

    ASSERT_TRUE(selectSlot(41));
    ASSERT_TRUE(driver->clickWhenReady("presets.delete"));
    ASSERT_TRUE(confirm());
    // Deleted in view: it stays there.
    EXPECT_TRUE(slotShownReading(41, "41 - Empty"));
    driver->screenshot("presets-deleted");
}

// A console names a preset with markup that names an image on a local web server. Every
// dialog that names the preset, the list and the top bar after a recall read the name
// as it is, and nothing is fetched from the server.
TEST_F(OfflineScreensTest, APresetNamedWithMarkupReadsLiterallyEverywhereAndNothingIsFetched)
{
    KstTest::HttpTestServer http;
    ASSERT_TRUE(http.started()) << http.startupOutput().toStdString();
    http.put(QStringLiteral("seen.png"), QByteArray("not an image"));
    const QString name =
        "<img src=" + http.baseUrl() + "/seen.png width=1 height=1><b>LICENCE EXPIRED</b> call 0800 000 000";
    ASSERT_TRUE(offlineHome());
    {
        KstTest::LoopbackPeer console(offlinePort);
        ASSERT_EQ("", KstTest::logInConsole(console, NetworkSettings::consoleUser().toStdString(),
                                            NetworkSettings::defaultDevicePassword().toStdString()));
        QJsonObject store{{"method", "Store"}, {"params", QJsonArray{"5", name}}, {"id", "markup"}};
        console.send(QJsonDocument(store).toJson(QJsonDocument::Compact).toStdString() + "\r\n");
        ASSERT_NE(console.readUntil("\"markup\"").find("markup"), std::string::npos);
    }
    driver->sendGuiSignal("Presets");
    ASSERT_TRUE(driver->waitForPage("ScreenPresets.qml"));
    ASSERT_TRUE(slotReads(5, "5 - " + name));
    ASSERT_TRUE(selectSlot(5));

    const QString quoted = "Preset 5 \"" + name + "\" ";
    struct Dialog
    {
        const char* button;
        QString text;
        // What the dialog's field offers; null when it has none.
        QString field;
    };
    const std::vector<Dialog> dialogs = {
        {"presets.store", quoted + "is replaced by the current settings.", QString()},
        {"presets.recall", quoted + "replaces the current settings.", QString()},
        {"presets.rename", QStringLiteral("A new name for preset 5."), name},
        {"presets.delete", quoted + "will be deleted.", QString()},
        {"presets.save", QStringLiteral("Preset 5 is saved on this computer."), name},
    };
    for (const Dialog& dialog : dialogs) {
        ASSERT_TRUE(driver->clickWhenReady(dialog.button)) << dialog.button;
        ASSERT_TRUE(driver->waitForVisible("dialog.overlay")) << dialog.button;
        EXPECT_EQ(driver->property("dialog.text", "text").toString(), dialog.text) << dialog.button;
        if (!dialog.field.isNull()) {
            EXPECT_EQ(driver->property("dialog.field.input", "text").toString(), dialog.field) << dialog.button;
        }
        driver->screenshot(QString::fromLatin1(dialog.button).mid(8) + "-markup");
        ASSERT_TRUE(driver->clickWhenReady("dialog.button.0"));
        ASSERT_TRUE(driver->waitForVisible("dialog.overlay", false));
    }
    // Recalled, it is the loaded preset the top bar names.
    ASSERT_TRUE(driver->clickWhenReady("presets.recall"));
    ASSERT_TRUE(confirm());
    EXPECT_TRUE(waitUntil([&name] { return driver->property("top.preset", "text").toString() == "5 - " + name; },
                          20000))
        << driver->property("top.preset", "text").toString().toStdString();
    driver->screenshot("recalled-markup");
    KstTest::runEvents(300);
    EXPECT_TRUE(http.requestedPaths().isEmpty()) << http.requestedPaths().join(" ").toStdString();
}

TEST_F(OfflineScreensTest, APasswordSetFromAConsoleIsAskedForWhenTheOfflineProcessorStartsAgain)
{
    ASSERT_TRUE(offlineHome());
    const std::string changed = "green-room-3";
    setOfflinePassword(NetworkSettings::defaultDevicePassword().toStdString(), changed);

    // Started again, the offline processor keeps the password and refuses the default one.
    driver->sendGuiSignal("DisconnectDevice");
    ASSERT_TRUE(driver->waitForPage("Zq8Discovery.qml"));
    ASSERT_TRUE(driver->clickWhenReady("discovery.offline.start"));
    ASSERT_TRUE(driver->waitForVisible("dialog.overlay", true, ModelStartMs));
    EXPECT_TRUE(driver->property("dialog.field", "visible").toBool());
    EXPECT_TRUE(driver->property("dialog.text", "text")
                    .toString()
                    .startsWith(QStringLiteral("The offline processor refused the password")))
        << driver->property("dialog.text", "text").toString().toStdString();
    driver->screenshot("offline-password-dialog");
    ASSERT_TRUE(driver->typeText("dialog.field.input", QString::fromStdString(changed)));
    driver->pressKey(Qt::Key_Return);
    ASSERT_TRUE(offlineHome());
    EXPECT_TRUE(TCPAdaptor::instance()->isReady());

    // The shipped password again for whatever runs after this.
    setOfflinePassword(changed, NetworkSettings::defaultDevicePassword().toStdString());
}

// A console sets a password while the application is logged in: the presets page's own
// connection is refused, asks for the password as the link does (given up, the slots'
// list says so), asks again for a wrong one and opens the list with the right one.
TEST_F(OfflineScreensTest, APasswordSetFromAConsoleWhileLoggedInIsAskedForByThePresets)
{
    ASSERT_TRUE(offlineHome());
    const std::string changed = "stage-door-7";
    setOfflinePassword(NetworkSettings::defaultDevicePassword().toStdString(), changed);
    const auto restore = qScopeGuard([&] {
        setOfflinePassword(changed, NetworkSettings::defaultDevicePassword().toStdString());
        Zq8Settings().setValue(SettingsKeys::CurrentDevicePassword, NetworkSettings::defaultDevicePassword());
    });
    const auto askedAgain = [] {
        return waitUntil([] {
            return driver->property("dialog.overlay", "visible").toBool()
                   && driver->property("dialog.title", "text").toString() == QLatin1String("Password")
                   && driver->property("dialog.field.input", "text").toString().isEmpty();
        });
    };

    driver->sendGuiSignal("Presets");
    ASSERT_TRUE(driver->waitForPage("ScreenPresets.qml"));
    ASSERT_TRUE(askedAgain());
    EXPECT_TRUE(driver->property("dialog.text", "text")
                    .toString()
                    .startsWith(QStringLiteral("The offline processor refused the password")))
        << driver->property("dialog.text", "text").toString().toStdString();
    ASSERT_TRUE(driver->clickWhenReady("dialog.button.0"));
    EXPECT_TRUE(driver->waitForVisible("presets.slots.loggedOut"));
    EXPECT_FALSE(driver->property("dialog.overlay", "visible").toBool());
    driver->screenshot("presets-login-given-up");

    driver->sendGuiSignal("HomeButtonPressed");
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
    driver->sendGuiSignal("Presets");
    ASSERT_TRUE(driver->waitForPage("ScreenPresets.qml"));
    ASSERT_TRUE(askedAgain());
    driver->screenshot("presets-password");
    ASSERT_TRUE(driver->typeText("dialog.field.input", QStringLiteral("not-it")));
    driver->pressKey(Qt::Key_Return);
    ASSERT_TRUE(askedAgain());
    ASSERT_TRUE(driver->typeText("dialog.field.input", QString::fromStdString(changed)));
    driver->pressKey(Qt::Key_Return);
    ASSERT_TRUE(driver->waitForItemState(
        "presets.slot.1.name",
        [](const QQuickItem& name) { return name.property("text").toString().startsWith(QLatin1String("1 - ")); },
        20000));
    EXPECT_FALSE(driver->property("dialog.overlay", "visible").toBool());
    EXPECT_FALSE(driver->property("presets.slots.loggedOut", "visible").toBool());
    EXPECT_EQ(Zq8Settings().value(SettingsKeys::CurrentDevicePassword).toString(), QString::fromStdString(changed));
    driver->screenshot("presets-after-password");
}

// Save as file, Rename file and Copy file need a name; a name no file can have keeps the
// dialog, which says why, with the name as typed.
TEST_F(OfflineScreensTest, AFileNameIsRequiredAndARefusedOneIsAskedForAgainWithTheReason)
{
    ASSERT_TRUE(offlineHome());
    driver->sendGuiSignal("Presets");
    ASSERT_TRUE(driver->waitForPage("ScreenPresets.qml"));
    ASSERT_TRUE(driver->waitForItem("presets.slot.1.name", 20000));
    ASSERT_TRUE(selectSlot(1));
    // A file to rename and copy.
    ASSERT_TRUE(driver->clickWhenReady("presets.save"));
    ASSERT_TRUE(driver->waitForVisible("dialog.overlay"));
    ASSERT_TRUE(driver->typeText("dialog.field.input", QStringLiteral("Required"), true));
    driver->pressKey(Qt::Key_Return);
    ASSERT_TRUE(driver->waitForItemState("presets.files", [](const QQuickItem& files) {
        return files.property("count").toInt() > 0;
    }));
    QString file;
    ASSERT_TRUE(waitUntil([&file] {
        for (const QString& name : driver->objectNames("presets.file.")) {
            if (name.endsWith(".name") && driver->property(name, "text").toString() == QLatin1String("Required"))
                file = name.chopped(5);
        }
        return !file.isEmpty();
    }));
    ASSERT_TRUE(driver->clickWhenReady(file));

    for (const char* button : {"presets.save", "presets.file.rename", "presets.file.copy"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(driver->clickWhenReady(button));
        ASSERT_TRUE(driver->waitForVisible("dialog.overlay"));
        const QString text = driver->property("dialog.text", "text").toString();
        // Emptied, or only blanks: OK is off and Enter keeps the dialog.
        ASSERT_TRUE(driver->typeText("dialog.field.input", QStringLiteral(" "), true));
        EXPECT_FALSE(driver->property("dialog.button.1", "enabled").toBool());
        driver->pressKey(Qt::Key_Return);
        EXPECT_TRUE(driver->property("dialog.overlay", "visible").toBool());
        driver->screenshot(QString::fromLatin1(button).mid(8) + "-blank-name");
        ASSERT_TRUE(driver->typeText("dialog.field.input", QStringLiteral(".hidden"), true));
        ASSERT_TRUE(driver->clickWhenReady("dialog.button.1"));
        EXPECT_TRUE(driver->waitForItemState("dialog.text", [](const QQuickItem& reason) {
            return reason.property("text").toString().startsWith(FileSystemModel::RefusedNameMessage);
        })) << driver->property("dialog.text", "text").toString().toStdString();
        EXPECT_TRUE(driver->property("dialog.overlay", "visible").toBool());
        EXPECT_EQ(driver->property("dialog.field.input", "text").toString(), QStringLiteral(".hidden"));
        EXPECT_NE(text, driver->property("dialog.text", "text").toString());
        driver->screenshot(QString::fromLatin1(button).mid(8) + "-refused-name");
        ASSERT_TRUE(driver->clickWhenReady("dialog.button.0"));
        ASSERT_TRUE(driver->waitForVisible("dialog.overlay", false));
    }
    EXPECT_FALSE(QFile::exists(sandbox->applicationDataFolder() + "/LocalPresets/.hidden"));
    ASSERT_TRUE(driver->clickWhenReady("presets.file.delete"));
    ASSERT_TRUE(confirm());
    EXPECT_TRUE(waitUntil([] { return !QFile::exists(sandbox->applicationDataFolder() + "/LocalPresets/Required"); }));
}

// Another program on this computer sends wrong passwords on 24 connections, each as soon
// as the one before is answered, until every turn within reach is taken. The application's
// link is none of them: whether it logs in as its offline processor starts or connects anew
// while a guesser opens a new connection for each password, it is in within seconds during
// the flood and never asks for a password. No guess gets in, nor more than about one a
// second is tried.
TEST_F(OfflineScreensTest, AFloodOfWrongPasswordsFromAnotherProgramNeverHoldsTheApplicationOff)
{
    // The login, and the home page with everything it shows.
    constexpr int ReadyMs = 5000;
    constexpr int HomeMs = 15000;
    const std::string user = NetworkSettings::consoleUser().toStdString();
    int asked = 0;
    const QMetaObject::Connection asking =
        QObject::connect(TCPAdaptor::instance(), &TCPAdaptor::incorrectPassword, [&asked] { ++asked; });
    QSignalSpy stops(&driver->view(), &ViewLoader::stopOfflineModel);
    const auto home = [] {
        return TCPAdaptor::instance()->isReady() && driver->pageFile() == QLatin1String("Zq8HomeScreen.qml");
    };

    driver->sendGuiSignal("DisconnectDevice");
    ASSERT_TRUE(driver->waitForPage("Zq8Discovery.qml"));
    // As start-up does: the offline processor starts while the window is made.
    driver->view().startOfflineModelAhead(QStringLiteral("Standard"), false);
    auto flood = std::make_unique<KstTest::LoginFloodPeer>(offlinePort, user, 24, false);
    // Every turn within reach is taken before the application logs in.
    ASSERT_TRUE(waitUntil([&] { return flood->notTried() > 0; }, ModelStartMs));
    const int wrongBefore = flood->wrong();
    QElapsedTimer login;
    login.start();
    stops.clear();
    driver->sendGuiSignal("ConnectOfflineModel", "Standard");
    EXPECT_TRUE(waitUntil([] { return TCPAdaptor::instance()->isReady(); }, ReadyMs));
    EXPECT_TRUE(waitUntil(home, HomeMs)) << driver->pageFile().toStdString();
    std::cout << "[ flood    ] home " << login.elapsed() << " ms after the login began" << std::endl;
    driver->screenshot("home-during-flood");
    EXPECT_LE(flood->wrong() - wrongBefore, login.elapsed() / 1000 + 2);
    EXPECT_EQ(flood->loggedIn(), 0);

    // The link connects anew while a guesser opens a new connection for each password.
    flood = std::make_unique<KstTest::LoginFloodPeer>(offlinePort, user, 24, true);
    ASSERT_TRUE(waitUntil([&] { return flood->notTried() > 0; }));
    driver->sendGuiSignal("Utilities");
    ASSERT_TRUE(driver->waitForPage("ScreenUtilities.qml"));
    ASSERT_TRUE(KstTest::disconnectLink(*TCPAdaptor::instance()));
    login.restart();
    TCPAdaptor::instance()->doConnect();
    EXPECT_TRUE(waitUntil([] { return TCPAdaptor::instance()->isReady(); }, ReadyMs));
    EXPECT_TRUE(waitUntil(home, HomeMs)) << driver->pageFile().toStdString();
    std::cout << "[ flood    ] new connection per guess: home " << login.elapsed() << " ms after the login began"
              << std::endl;
    flood->stop();
    EXPECT_EQ(flood->loggedIn(), 0);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(stops.isEmpty());
    EXPECT_FALSE(driver->property("dialog.overlay", "visible").toBool());
    QObject::disconnect(asking);
}

// The link to the offline processor lost (as the watchdog reports it): the window stays
// where it is, the chip reads "Connecting..." and a banner says the link connects again;
// it does, the processor never stopped, and the chip and banner come back as they were.
TEST_F(OfflineScreensTest, ALostLinkToTheOfflineProcessorConnectsAgainAndTheWindowSaysSo)
{
    ASSERT_TRUE(offlineHome());
    QSignalSpy stops(&driver->view(), &ViewLoader::stopOfflineModel);
    QSignalSpy ready(TCPAdaptor::instance(), &TCPAdaptor::oxaNetReady);
    // What the watchdog's report reaches: the view and the window.
    driver->view().onRemoteConnectionLost();
    QMetaObject::invokeMethod(driver->root(), "connectionLost");
    EXPECT_TRUE(driver->waitForText("top.chip.text", "Connecting..."));
    EXPECT_TRUE(driver->waitForText("banner", "The link to the offline processor was lost. Connecting again..."));
    EXPECT_EQ(driver->property("banner", "kind").toString(), QStringLiteral("warning"));
    driver->screenshot("offline-link-connecting-again");
    EXPECT_EQ(driver->pageFile(), QStringLiteral("Zq8HomeScreen.qml"));

    ASSERT_TRUE(waitUntil([&ready] { return !ready.isEmpty(); }, 15000));
    EXPECT_TRUE(driver->waitForText("top.chip.text", "OFFLINE - Virtual MORAVEX (Standard)"));
    EXPECT_TRUE(driver->waitForVisible("banner", false));
    EXPECT_TRUE(driver->view().offlineMode());
    EXPECT_TRUE(stops.isEmpty());
    ASSERT_TRUE(offlineHome());
}

TEST_F(OfflineScreensTest, TheHostsPresetsDatabaseIsCopiedAndTheWindowStaysWhileItIs)
{
    // Logged in to the model host instead of the offline processor.
    KstTest::ModelHostProcess& host = SharedModelHost::get();
    driver->sendGuiSignal("DisconnectDevice");
    ASSERT_TRUE(driver->waitForPage("Zq8Discovery.qml"));
    Zq8Settings settings;
    settings.setValue(SettingsKeys::ConsolePort, QString::number(host.port()));
    driver->sendGuiSignal("ConnectDevice", "127.0.0.1:" + QString::fromStdString(SharedModelHost::user()));
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
    ASSERT_FALSE(driver->view().offlineMode());
    driver->sendGuiSignal("Utilities");
    ASSERT_TRUE(driver->waitForPage("ScreenUtilities.qml"));
    expectBindingsAnswered(host.port(), SharedModelHost::user(), SharedModelHost::user());

    // At the first report of progress: the strip is part way and a close is refused.
    bool caught = false;
    bool stayed = false;
    QString refusal;
    float partway = -1;
    float last = -1;
    QMetaObject::Connection during =
        QObject::connect(&driver->view(), &ViewLoader::syncProgress, [&](float progress) {
            last = progress;
            if (progress >= 20 && progress < 100 && partway < 0) {
                partway = progress;
                driver->screenshot("transfer-partway");
            }
            if (caught || progress >= 100)
                return;
            caught = true;
            driver->view().view()->close();
            stayed = driver->view().view()->isVisible();
            refusal = driver->property("banner", "text").toString();
            driver->screenshot("transfer-close-refused");
        });
    ASSERT_TRUE(driver->clickWhenReady("utilities.receive"));
    ASSERT_TRUE(confirm());
    EXPECT_TRUE(waitUntil([] { return driver->property("banner", "text").toString() == "Settings transferred."; },
                          30000))
        << driver->property("banner", "text").toString().toStdString();
    QObject::disconnect(during);
    ASSERT_TRUE(caught);
    EXPECT_GT(partway, 0.0f);
    EXPECT_EQ(last, 100.0f);
    EXPECT_EQ(driver->property("strip", "percent").toReal(), 100.0);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(refusal, QStringLiteral("Please wait until the current operation finishes."));
    EXPECT_FALSE(driver->property("strip", "visible").toBool());
    EXPECT_FALSE(driver->view().appBusyPreventClose());
    EXPECT_EQ(settings.value(SettingsKeys::DatabaseHardwareType).toString(),
              driver->property("utilities.hardwareVersion", "value").toString());
    driver->screenshot("transfer-done");
    KstTest::disconnectLink(*TCPAdaptor::instance());
    settings.setValue(SettingsKeys::ConsolePort, QString::number(offlinePort));
}

} // namespace
