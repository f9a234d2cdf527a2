// The wizard screen in the application's window, against a model host whose
// wizard has the shipped tuning library: the menu, every page type on a
// state of the processor's wizard (screenshots, bindings the processor
// answers), and what the operator's taps do to the wizard, read back by a
// second console.

#include "appsupport/BindingAudit.h"
#include "appsupport/HostWindow.h"
#include "appsupport/EventWait.h"
#include "appsupport/MainWindowDriver.h"
#include "link/TCPAdaptor.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "store/AppDataStore.h"
#include "support/JsonRpcReply.h"
#include "support/ModelHostProcess.h"
#include "support/TempFolder.h"
#include "users/UserTable.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using KstTest::MainWindowDriver;
using KstTest::waitUntil;

const char* const NotImplementedText =
    "This state is not implemented in app. Please refer to the front panel of the hardware for more info.";

class WizardScreenTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The wizard reads its library from the data folder's factory tunings.
        folder = KstTest::makeTempFolder("wizard-screen");
        const std::filesystem::path factory = folder / "TuningFiles" / "Factory";
        std::filesystem::create_directories(factory);
        for (const char* library : {"SpeakerTunings", "AmplifierData"})
            std::filesystem::copy(std::string(MORAVEX_RESOURCES_DIR) + "/TuningFiles/" + library, factory / library);
        host = std::make_unique<KstTest::ModelHostProcess>(folder);
        window = std::make_unique<KstTest::HostWindow>(host->port());
        driver = &window->driver();
    }
    static void TearDownTestSuite()
    {
        driver = nullptr;
        window.reset();
        host.reset();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    static AppDataStore* store() { return window->store(); }

    void SetUp() override
    {
        ASSERT_TRUE(host->started()) << host->startupOutput();
        ASSERT_TRUE(window->connectAs(Kst::UserTable::getBuiltInCredential()));
        // Every test starts on the menu.
        setWizard("WizardState", "Inactive = 0");
        if (driver->pageFile() != "ScreenWizard.qml") {
            ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
            driver->sendGuiSignal("Wizard");
        }
        ASSERT_TRUE(driver->waitForPage("ScreenWizard.qml"));
        ASSERT_TRUE(showsPage("wizard.list", "Inactive = 0"));
    }

    static std::unique_ptr<KstTest::LoopbackPeer> console()
    {
        return host->connectAs(Kst::UserTable::getBuiltInCredential(), Kst::UserTable::getBuiltInCredential());
    }
    static QString read(const std::string& path)
    {
        auto peer = console();
        peer->send("get \"" + path + "\"\r\n");
        const QString line = QString::fromStdString(peer->readLine()).trimmed();
        const int value = line.indexOf(QStringLiteral("\" \""));
        return value < 0 ? QString() : line.mid(value + 3, line.size() - value - 4);
    }
    // The enumeration texts of a state variable, one per line.
    static QString enums(const std::string& path)
    {
        auto peer = console();
        peer->send("lc \"" + path + "\\EN\"\r\n");
        return QString::fromStdString(peer->readUntil("endlc"));
    }
    static QString wizard(const std::string& sv) { return read("\\\\Node\\Wizard\\SV\\" + sv); }
    static void set(const std::string& path, const std::string& value)
    {
        auto peer = console();
        peer->send("set \"" + path + "\" \"" + value + "\"\r\n");
        peer->readLine();
    }
    // The first enumeration text of a choice that is not the custom entry.
    static std::string firstEntry(const std::string& path)
    {
        for (const QString& line : enums(path + "\\EN").split('\n')) {
            const QString entry = line.trimmed();
            if (entry.startsWith('<') && !entry.contains("'Custom'"))
                return entry.toStdString();
        }
        return std::string();
    }
    static void setWizard(const std::string& sv, const std::string& value)
    {
        set("\\\\Node\\Wizard\\SV\\" + sv, value);
    }

    // Until the wizard screen shows the page of that name for the state.
    static bool showsPage(const char* page, const QString& state)
    {
        return waitUntil([&] {
            const QObject* loader = driver->find(QStringLiteral("wizard.page"));
            const QObject* shown = loader ? loader->property("item").value<QObject*>() : nullptr;
            return shown && shown->objectName() == QLatin1String(page)
                   && shown->property("wizardState").toString() == state;
        });
    }
    // The state is set by a second console; its page comes up.
    static ::testing::AssertionResult enter(const std::string& state, const char* page)
    {
        setWizard("WizardState", state);
        if (!showsPage(page, QString::fromStdString(state)))
            return ::testing::AssertionFailure() << state << " did not show " << page << "; the wizard is in "
                                                 << wizard("WizardState").toStdString();
        return ::testing::AssertionSuccess();
    }
    static ::testing::AssertionResult bindingsAnswered()
    {
        const auto bindings = KstTest::BindingAudit::collect(driver->item(QStringLiteral("wizard.page")));
        auto peer = console();
        const auto failures = KstTest::BindingAudit::check(bindings, *peer);
        if (!failures.empty())
            return ::testing::AssertionFailure() << KstTest::BindingAudit::describe(failures);
        return ::testing::AssertionSuccess();
    }
    // The texts the visible items under the named one show.
    static QStringList shownTexts(const QString& objectName)
    {
        QStringList texts;
        std::vector<const QQuickItem*> items{driver->item(objectName)};
        while (!items.empty()) {
            const QQuickItem* item = items.back();
            items.pop_back();
            if (!item || !item->isVisible())
                continue;
            const QVariant text = item->property("text");
            if (text.isValid() && !text.toString().isEmpty())
                texts << text.toString();
            for (const QQuickItem* child : item->childItems())
                items.push_back(child);
        }
        return texts;
    }
    static bool chooseRow(const QString& prefix, const QString& text) { return driver->clickItemWithText(prefix, text); }
    static void screenshot(const QString& name)
    {
        KstTest::runEvents(300);
        driver->screenshot(name);
    }

    static inline std::filesystem::path folder;
    static inline std::unique_ptr<KstTest::ModelHostProcess> host;
    static inline std::unique_ptr<KstTest::HostWindow> window;
    static inline MainWindowDriver* driver = nullptr;
};

TEST_F(WizardScreenTest, TheMenuStartsTheSetupWizardWhoseChoicesAndNextMoveTheWizard)
{
    EXPECT_EQ(driver->objectNames("wizard.row.").size(), 7);
    EXPECT_FALSE(store()->wizardActive());
    EXPECT_TRUE(bindingsAnswered());
    screenshot("menu");

    ASSERT_TRUE(chooseRow("wizard.row.", "RUN SYSTEM SETUP WIZARD"));
    EXPECT_TRUE(waitUntil([] { return wizard("WizardRunAll") == "Setup"; }));
    ASSERT_TRUE(showsPage("wizard.dialog", "StartSetupWizardWarning")) << wizard("WizardState").toStdString();
    EXPECT_TRUE(store()->wizardActive());
    EXPECT_TRUE(bindingsAnswered());
    screenshot("dialog-StartSetupWizardWarning");
    ASSERT_TRUE(driver->clickWhenReady("wizard.next"));

    ASSERT_TRUE(showsPage("wizard.list", "SelectItemsToSetup")) << wizard("WizardState").toStdString();
    // Before a tap the page marks the answer the processor holds, and Next follows that mark.
    const QString held = read(R"(\\Node\SetupWizardCurrentChoices\SV\WizardItemsToSetup)");
    EXPECT_TRUE(waitUntil([&] {
        const int chosen = driver->property("wizard.list", "chosen").toInt();
        const bool marked = chosen < 0 ? held.isEmpty()
                                       : shownTexts("wizard.row." + QString::number(chosen)).contains(held, Qt::CaseInsensitive);
        return marked && driver->property("wizard.next", "enabled").toBool() == (chosen >= 0);
    })) << held.toStdString();
    ASSERT_TRUE(chooseRow("wizard.row.", "PA SYSTEM"));
    EXPECT_TRUE(waitUntil([] { return read(R"(\\Node\SetupWizardCurrentChoices\SV\WizardItemsToSetup)") == "PA System"; }));
    EXPECT_TRUE(driver->waitForEnabled("wizard.next"));
    EXPECT_TRUE(bindingsAnswered());
    screenshot("list-SelectItemsToSetup");
    ASSERT_TRUE(driver->clickWhenReady("wizard.next"));
    EXPECT_TRUE(showsPage("wizard.list", "SelectPaInputFormat")) << wizard("WizardState").toStdString();
}

TEST_F(WizardScreenTest, TheNestedListSendsTheChosenCabinetsElement)
{
    setWizard("WizardRunAll", "Setup");
    ASSERT_TRUE(enter("StartSetupWizard", "wizard.dialog"));
    ASSERT_TRUE(showsPage("wizard.dialog", "StartSetupWizardWarning"));
    ASSERT_TRUE(driver->clickWhenReady("wizard.next"));
    // A wizard that has run before first asks whether to start anew.
    ASSERT_TRUE(waitUntil([] { return wizard("WizardState") != "StartSetupWizardWarning"; }));
    if (wizard("WizardState") == "StartFromWhat") {
        ASSERT_TRUE(showsPage("wizard.list", "StartFromWhat"));
        ASSERT_TRUE(chooseRow("wizard.row.", "YES"));
        ASSERT_TRUE(driver->waitForEnabled("wizard.next"));
        ASSERT_TRUE(driver->clickWhenReady("wizard.next"));
    }
    for (const auto& answer : std::vector<std::pair<const char*, const char*>>{
             {"SelectItemsToSetup", "PA SYSTEM"}, {"SelectPaInputFormat", "STEREO"},
             {"SelectFirstPaInput", "ANALOG1"}, {"SelectSecondPaInput", "ANALOG2"}}) {
        ASSERT_TRUE(showsPage("wizard.list", answer.first)) << wizard("WizardState").toStdString();
        ASSERT_TRUE(chooseRow("wizard.row.", answer.second)) << answer.first;
        ASSERT_TRUE(driver->waitForEnabled("wizard.next"));
        ASSERT_TRUE(driver->clickWhenReady("wizard.next"));
    }
    ASSERT_TRUE(showsPage("wizard.nested", "SelectMainSpeaker")) << wizard("WizardState").toStdString();
    ASSERT_TRUE(driver->waitForItem("wizard.brand.0"));
    KstTest::runEvents(300);
    // The brand of the present choice is highlighted with its models beside it.
    if (driver->property("wizard.nested", "brandRow").toInt() >= 0) {
        EXPECT_TRUE(driver->waitForItem("wizard.model.0"));
    }
    // A brand alone is no choice: Next waits for a model.
    ASSERT_TRUE(driver->clickWhenReady("wizard.brand.0"));
    ASSERT_TRUE(driver->waitForItem("wizard.model.0"));
    KstTest::runEvents(100);
    EXPECT_FALSE(driver->property("wizard.next", "enabled").toBool());
    screenshot("nested-SelectMainSpeaker-brand");
    ASSERT_TRUE(driver->clickWhenReady("wizard.model.0"));
    EXPECT_TRUE(driver->waitForEnabled("wizard.next"));
    const QString brand = driver->item("wizard.brand.0")->property("text").toString();
    EXPECT_TRUE(waitUntil([&] {
        const QString chosen = read(R"(\\Node\SetupWizardCurrentChoices\SV\MainSpeaker)");
        return chosen.startsWith("<") && chosen.contains("Brand=") && chosen.contains(brand);
    })) << read(R"(\\Node\SetupWizardCurrentChoices\SV\MainSpeaker)").toStdString();
    EXPECT_TRUE(bindingsAnswered());
    screenshot("nested-SelectMainSpeaker");
}

TEST_F(WizardScreenTest, ADialWritesTheAmplifierLevel)
{
    ASSERT_TRUE(enter("SelectPaAmplifierLevel", "wizard.dial"));
    ASSERT_TRUE(driver->waitForVisible("wizard.dial.level"));
    ASSERT_TRUE(waitUntil([] { return driver->property("wizard.dial.level", "linked").toBool(); }));
    const QString before = wizard("WizardGenericAmpLevel");
    KstTest::runEvents(300);
    // A tap at one end of the dial's travel turns it there; the level the
    // wizard offers is one of its list, so one of the two ends differs from it.
    const QQuickItem* dial = driver->item("wizard.dial.level");
    ASSERT_NE(dial, nullptr);
    const QPointF lowest = dial->mapToScene(QPointF(dial->width() * 0.2, dial->height() * 0.8));
    const QPointF highest = dial->mapToScene(QPointF(dial->width() * 0.8, dial->height() * 0.8));
    QTest::mouseClick(driver->window(), Qt::LeftButton, Qt::NoModifier, lowest.toPoint());
    if (!waitUntil([&] { return wizard("WizardGenericAmpLevel") != before; }, 2000))
        QTest::mouseClick(driver->window(), Qt::LeftButton, Qt::NoModifier, highest.toPoint());
    EXPECT_TRUE(waitUntil([&] { return wizard("WizardGenericAmpLevel") != before; }))
        << before.toStdString() << " of " << enums("\\\\Node\\Wizard\\SV\\WizardGenericAmpLevel").toStdString();
    EXPECT_TRUE(bindingsAnswered());
    screenshot("dial-SelectPaAmplifierLevel");
}

TEST_F(WizardScreenTest, BackMovesTheWizardToThePreviousStateOnPagesWhoseStateTakesIt)
{
    // Neither the menu nor a state that takes only Next offers it.
    EXPECT_FALSE(driver->property("wizard.back", "visible").toBool());
    ASSERT_TRUE(enter("DisplayError", "wizard.dialog"));
    KstTest::runEvents(100);
    EXPECT_FALSE(driver->property("wizard.back", "visible").toBool());

    ASSERT_TRUE(enter("SelectPaInputFormat", "wizard.list"));
    ASSERT_TRUE(driver->waitForVisible("wizard.back"));
    screenshot("list-SelectPaInputFormat-back");
    ASSERT_TRUE(driver->clickWhenReady("wizard.back"));
    EXPECT_TRUE(waitUntil([] { return wizard("WizardState") == "SelectItemsToSetup"; }))
        << wizard("WizardState").toStdString();
    EXPECT_TRUE(showsPage("wizard.list", "SelectItemsToSetup"));
    EXPECT_TRUE(driver->waitForVisible("wizard.back"));
}

// The frame heads a page with the description's heading where it is meant
// for the user, else with the wizard's title; the status shows under the
// page; a backslash and "n" in either breaks the line.
TEST_F(WizardScreenTest, TheFrameShowsTheWizardsTitleAndStatusWhereTheDescriptionHasNoHeadingForTheUser)
{
    struct Case
    {
        const char* state;
        const char* page;
        const char* title;  // written after the state's own, when not null
        const char* status;  // written, when not null
        const char* heading;  // shown
        const char* shownStatus;
        bool working;  // a spinner tells the wizard works on its own
    };
    const Case cases[] = {
        // A failure page shows the processor's reason.
        {"SetChirpLevelNoMic", "wizard.list", nullptr, "", "No RTA mic detected.\nCheck connection.", "", false},
        // The description heads these with the state's name and a placeholder.
        {"StartWexlinkWizardWarning", "wizard.dialog", nullptr, "",
         "Completing Wex link Wizard will overwrite your Wex link Utility settings.", "", false},
        {"DisplayError", "wizard.dialog", "Running Hwl Wizard...", "No configuration.\\nRun System Setup Wizard.",
         "Running Hwl Wizard...", "No configuration.\nRun System Setup Wizard.", false},
        // The description stands in "Error..." for the processor's message.
        {"JackFormatNeedsToChange", "wizard.dialog",
         "Clock Source will be changed\\nto Dante upon completion\\nof Setup Wizard.", "",
         "Clock Source will be changed\nto Dante upon completion\nof Setup Wizard.", "", false},
        // The processor's own question rather than the description's generic heading.
        {"PromptDefaultFilters", "wizard.list", nullptr, "", "Use default number of 6 FIXED filters?", "", false},
        // A heading meant for the user stays.
        {"StartSetupWizardWarning", "wizard.dialog", "Not this page's heading", "",
         "Completing setup wizard will overwrite your current configuration", "", false},
        // Nothing written: the state moves on after a second.
        {"StartSetupWizard", "wizard.dialog", nullptr, nullptr, "Running Setup wizard...", "", true},
        // The processor's own titles tell a bi-amped system's ways and monitors apart.
        {"SelectPaAmplifierSensitivity", "wizard.list", "Select high amp sensitivity:", "",
         "Select high amp sensitivity:", "", false},
        {"SelectPaAmplifierMaxAnalogInputKLume", "wizard.list", "Select low amp max analog input:", "",
         "Select low amp max analog input:", "", false},
        {"SelectMonitorInput", "wizard.list", "Select input for monitor 2:", "", "Select input for monitor 2:", "",
         false},
        {"SelectFirstPaInput", "wizard.list", "Select left PA input:", "", "Select left PA input:", "", false},
        {"SelectSecondPaInput", "wizard.list", "Select right PA input:", "", "Select right PA input:", "", false},
        {"SelectThirdPaInput", "wizard.list", "Select right PA input:", "", "Select right PA input:", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ASSERT_TRUE(enter(c.state, c.page));
        const bool spinning = driver->property("wizard.dialog.spinner", "visible").toBool();
        if (c.title)
            setWizard("TitleString", c.title);
        if (c.status)
            setWizard("WizardStatus", c.status);
        EXPECT_TRUE(driver->waitForText("wizard.heading", QString::fromUtf8(c.heading)))
            << driver->property("wizard.heading", "text").toString().toStdString();
        if (QString::fromUtf8(c.heading).contains('\n')) {
            EXPECT_EQ(driver->property("wizard.heading", "lineCount").toInt(),
                      QString::fromUtf8(c.heading).count('\n') + 1);
        }
        if (*c.shownStatus == '\0') {
            EXPECT_TRUE(driver->waitForVisible("wizard.status", false));
        } else {
            EXPECT_TRUE(driver->waitForText("wizard.status", QString::fromUtf8(c.shownStatus)))
                << driver->property("wizard.status", "text").toString().toStdString();
            EXPECT_TRUE(driver->waitForVisible("wizard.status"));
            EXPECT_EQ(driver->property("wizard.status", "lineCount").toInt(), 2);
        }
        EXPECT_EQ(spinning, c.working);
        if (c.working)
            driver->screenshot(QStringLiteral("frame-") + c.state);
        else
            screenshot(QStringLiteral("frame-") + c.state);
    }
    setWizard("WizardStatus", "");
}

// A wizard started again from the menu shows no title of an earlier run:
// the feedback-suppression wizard ended with its completion title, and
// started without a configuration it stops on the error page.
TEST_F(WizardScreenTest, TheErrorPageOfAWizardStartedAgainShowsNoEarlierTitle)
{
    // An empty slot recalled, and the preset of the other tests again at the end.
    const QString loaded = read(R"(\\Node\Settings\SV\LoadedPresetID)");
    const auto load = [](const QString& preset) {
        auto peer = console();
        peer->send(R"({"method":"Load","params":[")" + preset.toStdString() + R"("],"id":"recall"})" "\r\n");
        return KstTest::readFinalReply(*peer, "\"recall\"");
    };
    const std::string recalled = load(QStringLiteral("40"));
    ASSERT_EQ(recalled.find(R"("error":null)"), 1u) << recalled;
    const auto restore = qScopeGuard([&] { EXPECT_NE(load(loaded).find(R"("error":null)"), std::string::npos); });
    const QString earlier = QStringLiteral("Hwl Wizard complete...");
    setWizard("TitleString", earlier.toStdString());
    ASSERT_EQ(wizard("TitleString"), earlier);
    ASSERT_TRUE(chooseRow("wizard.row.", "RUN HWL WIZARD"));
    ASSERT_TRUE(showsPage("wizard.dialog", "DisplayError")) << wizard("WizardState").toStdString();
    EXPECT_TRUE(driver->waitForText("wizard.status", QStringLiteral("No configuration.\nRun System Setup Wizard.")))
        << driver->property("wizard.status", "text").toString().toStdString();
    EXPECT_TRUE(driver->waitForText("wizard.heading", QString()))
        << driver->property("wizard.heading", "text").toString().toStdString();
    EXPECT_FALSE(shownTexts(QStringLiteral("wizard.page")).join('\n').contains(earlier));
    screenshot("dialog-DisplayError-started-again");
    ASSERT_TRUE(driver->clickWhenReady("wizard.next"));
    EXPECT_TRUE(showsPage("wizard.list", "Inactive = 0"));
}

// While the wizard sets the test tone's level on its own, its page says it
// works. The state needs the measuring chain, which the host has not: the
// page is shown as the main view shows it for the processor's state.
TEST_F(WizardScreenTest, TheTestToneLevelPageShowsTheWizardAtWork)
{
    setWizard("TitleString", "Setting test tone level...");
    QQuickItem* root = driver->root();
    ASSERT_NE(root, nullptr);
    root->setProperty("currentWizardState", QStringLiteral("SetChirpLevel"));
    const auto back = qScopeGuard([root] { root->setProperty("currentWizardState", QStringLiteral("Inactive = 0")); });
    ASSERT_TRUE(showsPage("wizard.dialog", "SetChirpLevel"));
    EXPECT_TRUE(driver->waitForText("wizard.heading", QStringLiteral("Setting test tone level...")));
    EXPECT_TRUE(driver->waitForVisible("wizard.dialog.spinner"));
    driver->screenshot("dialog-SetChirpLevel");
}

// Back stays where it is when Next is hidden, so a second click meant for
// Next does not go back.
TEST_F(WizardScreenTest, BackKeepsItsPlaceWhenNextIsHidden)
{
    ASSERT_TRUE(enter("SelectPaInputFormat", "wizard.list"));
    ASSERT_TRUE(driver->waitForVisible("wizard.back"));
    ASSERT_TRUE(driver->waitForVisible("wizard.next"));
    KstTest::runEvents(100);
    const QQuickItem* back = driver->item("wizard.back");
    const QQuickItem* next = driver->item("wizard.next");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(next, nullptr);
    const auto place = [](const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    const QRectF backBeside = place(back);
    const QRectF nextPlace = place(next);
    EXPECT_LT(backBeside.right(), nextPlace.left());

    // What a page does whose state has no Next.
    driver->item("wizard.list")->setProperty("showNext", false);
    ASSERT_TRUE(driver->waitForVisible("wizard.next", false));
    KstTest::runEvents(100);
    EXPECT_EQ(place(back), backBeside);
    EXPECT_FALSE(place(back).intersects(nextPlace));
    screenshot("back-without-next");
}

TEST_F(WizardScreenTest, TheLevelDialStandsOnTheStepOfTheLevelItsReadoutShows)
{
    // A stereo PA of the library's first speaker, walked to its first
    // amplifier, which is given three levels to choose from.
    const std::string amplifier = "<AmplifierInfo Brand='Mervane' Series='Pulse' Model='P15' PoweredSpeaker='False' "
                                  "DSP='False' TargetProduct='SonabrickZq8' Version='1.0'/>";
    const std::string choices = "\\\\Node\\SetupWizardCurrentChoices\\SV\\";
    setWizard("WizardRunAll", "Setup");
    setWizard("WizardState", "StartSetupWizard");
    const auto next = [] { setWizard("WizardEvent", "Next"); };
    QString previous;
    for (int step = 0; step < 40 && wizard("WizardState") != "SelectPaAmplifierLevel"; ++step) {
        const QString state = wizard("WizardState");
        if (state == previous && state != "StartSetupWizard" && state != "ConfirmStartNew") {
            // A state that stays after Next: the walk is lost.
            break;
        }
        previous = state;
        if (state == "StartSetupWizard" || state == "ConfirmStartNew") {
            // The host's ticks move on.
            waitUntil([&] { return wizard("WizardState") != state; });
            previous.clear();
            continue;
        }
        if (state == "StartFromWhat")
            setWizard("WizardChoice", "Yes");
        else if (state == "SelectItemsToSetup")
            set(choices + "WizardItemsToSetup", "PA System");
        else if (state == "SelectPaInputFormat")
            set(choices + "WizardPaInputFormat", "Stereo");
        else if (state == "SelectFirstPaInput")
            setWizard("WizardSourceSelect", "Analog1");
        else if (state == "SelectSecondPaInput")
            setWizard("WizardSourceSelect", "Analog2");
        else if (state == "SelectMainSpeaker")
            set(choices + "MainSpeaker", firstEntry(choices + "MainSpeaker"));
        else if (state == "PromptUsingSubs")
            set(choices + "UsingSubSpeaker", "No");
        else if (state == "SelectPaAmplifier")
            set(choices + wizard("AmpSelectChannel").toStdString() + "Amp", amplifier);
        else if (state.startsWith("SelectPaAmplifierInfo")) {
            // Another amplifier was taken for the output: back to the choice.
            setWizard("WizardEvent", "Previous");
            waitUntil([&] { return wizard("WizardState") != state; });
            continue;
        }
        next();
        waitUntil([&] { return wizard("WizardState") != state; }, 2000);
    }
    ASSERT_TRUE(showsPage("wizard.dial", "SelectPaAmplifierLevel")) << wizard("WizardState").toStdString();
    ASSERT_TRUE(driver->waitForVisible("wizard.dial.level"));
    setWizard("WizardGenericAmpLevel", "-6 dB");
    // The lowest of three levels: in the middle of the first third of the
    // travel (-90 degrees from straight up), the arc from -135 degrees to it.
    ASSERT_TRUE(waitUntil([] { return std::abs(driver->property("wizard.dial.level", "shown").toDouble() - 100.0 / 6) < 1e-3; }))
        << driver->property("wizard.dial.level", "shown").toDouble();
    const QQuickItem* dial = driver->item("wizard.dial.level");
    ASSERT_NE(dial, nullptr);
    QImage shown;
    const auto at = [&](double degrees) {
        const double r = dial->width() / 2 - 8;
        const double a = (degrees - 90) * M_PI / 180;
        const QPointF point(dial->width() / 2 + r * std::cos(a), dial->height() / 2 + r * std::sin(a));
        return shown.pixelColor((dial->mapToScene(point) * driver->window()->effectiveDevicePixelRatio()).toPoint());
    };
    // The arc is painted a frame or two after the value.
    waitUntil([&] {
        shown = driver->grab();
        return at(-90) == QColor(Qt::white) && at(-120) == QColor("#2D9CDB");
    });
    EXPECT_EQ(at(-90), QColor(Qt::white));
    EXPECT_EQ(at(-120), QColor("#2D9CDB")) << at(-120).name().toStdString();
    EXPECT_EQ(at(-30), QColor("#2C2C2C")) << at(-30).name().toStdString();
    screenshot("dial-SelectPaAmplifierLevel-steps");
}

// A state of each remaining page type, entered by a second console.
TEST_F(WizardScreenTest, EveryOtherPageTypeShowsItsState)
{
    struct Page
    {
        const char* state;
        const char* page;
        const char* part;  // an item the page shows, when it has one to wait for
        const char* frame = nullptr;  // a graph's frame: its axes' labels and its legend
    };
    const Page pages[] = {
        {"GainDown", "wizard.dialog", "wizard.dialog.image"},
        {"SetFilters", "wizard.dial", "wizard.dial.slider"},
        {"GainUp", "wizard.hwlGraph", "wizard.hwlGraph.graph", "wizard.hwlGraph"},
        {"WexlinkInputNames", "wizard.form", "wizard.form.field.7"},
        {"OptionCardConnections", "wizard.form", "wizard.form.field.0"},
        {"MakeTheFollowingConnections", "wizard.connections", "wizard.connections.Output6"},
        {"ShowAutoEQResults", "wizard.aeqResult", "wizard.aeqResult.graph", "wizard.aeqResult"},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.state);
        ASSERT_TRUE(enter(page.state, page.page));
        EXPECT_TRUE(driver->waitForVisible(page.part)) << page.part;
        if (page.frame) {
            const QString frame = QLatin1String(page.frame);
            EXPECT_TRUE(driver->waitForVisible(frame + ".legend"));
            // The axes are written in the user's terms, no object's name beside them.
            const QStringList texts = shownTexts(frame + ".frame");
            for (const char* label : {"20", "1k", "20k", "-20"})
                EXPECT_TRUE(texts.contains(QLatin1String(label))) << label << " of " << texts.join(' ').toStdString();
            EXPECT_FALSE(shownTexts(QStringLiteral("wizard.page")).join(' ').contains(QLatin1String("AutoEQ")));
        }
        EXPECT_TRUE(bindingsAnswered());
        screenshot(QString::fromLatin1(page.page).section('.', 1) + "-" + page.state);
    }
}

TEST_F(WizardScreenTest, AStateWithoutAPageSaysSoAndExitReturnsToTheMenu)
{
    ASSERT_TRUE(enter("WizardTestMode", "wizard.notImplemented"));
    EXPECT_EQ(driver->property("wizard.notImplemented.text", "text").toString(), QString::fromLatin1(NotImplementedText));
    EXPECT_TRUE(store()->wizardActive());
    screenshot("notImplemented-WizardTestMode");

    ASSERT_TRUE(driver->clickWhenReady("wizard.exit"));
    EXPECT_TRUE(waitUntil([] { return wizard("WizardState") == "Inactive = 0"; }));
    EXPECT_TRUE(showsPage("wizard.list", "Inactive = 0"));
    EXPECT_TRUE(waitUntil([] { return !store()->wizardActive(); }));
}

TEST_F(WizardScreenTest, TheMenuOpensTheWizardsOptionsAndTheTunings)
{
    ASSERT_TRUE(chooseRow("wizard.row.", "WIZARD OPTIONS"));
    ASSERT_TRUE(driver->waitForVisible("wizard.options"));
    ASSERT_TRUE(waitUntil([] { return !driver->property("wizard.options.SetupAutoNaming", "value").toString().isEmpty(); }));
    const QString naming = wizard("SetupAutoNaming");
    const QString other = naming == "On" ? "Off" : "On";
    ASSERT_TRUE(driver->clickWhenReady(QStringLiteral("wizard.options.SetupAutoNaming.") + (other == "On" ? "0" : "1")));
    EXPECT_TRUE(waitUntil([&] { return wizard("SetupAutoNaming") == other; }));
    EXPECT_TRUE(bindingsAnswered());
    screenshot("options");
    ASSERT_TRUE(driver->clickWhenReady("wizard.options.close"));

    ASSERT_TRUE(chooseRow("wizard.row.", "MANAGE TUNINGS"));
    EXPECT_TRUE(driver->waitForPage("ManageTunings.qml"));
    driver->sendGuiSignal("Wizard");
}

} // namespace
