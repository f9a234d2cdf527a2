// What the user types into the window's text entries, key by key, and what
// the processor (the shared model host, read by a console of its own) then
// holds: every entry takes every character but a double quote and a line
// break, and a field the user has not edited shows the processor's value,
// focused or not, and writes nothing when it is left.

#include "appsupport/AppliedConfiguration.h"
#include "appsupport/EventWait.h"
#include "appsupport/HomeCells.h"
#include "appsupport/HostConfiguration.h"
#include "appsupport/HostWindow.h"
#include "appsupport/MainWindowDriver.h"
#include "appsupport/SharedModelHost.h"
#include "link/TCPAdaptor.h"
#include "screens/HomeScreenModel.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "store/AppDataStore.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using KstTest::MainWindowDriver;
using KstTest::SharedModelHost;
using KstTest::waitUntil;

const char* const DelayBlock = "DelayOut2";
const std::string DelayPath = R"(\\Preset\DelayOut2\SV\Amount)";
const std::string Choices = R"(\\Node\SetupWizardCurrentChoices\SV\)";
const std::string CardPath = R"(\\Node\Wizard\SV\WizardOptionCardName)";
const char* const PresetSlot = "45";

class TextEntryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        window = std::make_unique<KstTest::HostWindow>(SharedModelHost::get().port(), [](Zq8Settings& settings) {
            // Configuration mode, where outputs are named.
            settings.setValue(SettingsKeys::ExtraFeaturesReady, QStringLiteral("true"));
        });
        driver = &window->driver();
    }
    static void TearDownTestSuite()
    {
        driver = nullptr;
        window.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE(window->connectAs(SharedModelHost::user()));
        if (driver->pageFile() != "Zq8HomeScreen.qml")
            driver->sendGuiSignal("HomeButtonPressed");
        ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
    }

    static QString read(const std::string& path) { return QString::fromStdString(SharedModelHost::read(path)); }
    static void set(const std::string& path, const std::string& value)
    {
        auto console = SharedModelHost::login();
        console->send("set \"" + path + "\" \"" + value + "\"\r\n");
        console->readLine();
    }
    // The JSON-RPC request's reply, as a console of its own gets it.
    static QJsonObject request(const std::string& json)
    {
        auto console = SharedModelHost::login();
        console->send(json + "\r\n");
        return QJsonDocument::fromJson(QByteArray::fromStdString(console->readLine())).object();
    }

    // The number the processor holds of the delay, in the unit.
    static double delayIn(const QString& unit)
    {
        for (const QString& part : read(DelayPath).split('/')) {
            if (part.endsWith(unit))
                return part.chopped(unit.size()).toDouble();
        }
        return std::nan("");
    }
    static QString storedPresetName()
    {
        const std::string get = std::string(R"({"method":"Get","params":[")") + PresetSlot + R"(",")" + PresetSlot
                                + R"(","presetName"],"id":"name"})";
        return request(get).value("result").toObject().value(PresetSlot).toString();
    }
    static QString outputName(int output)
    {
        const Json::Value document = KstTest::hostConfigurationDocument();
        for (const Json::Value& column : document[".builderConfig"]["Columns"]) {
            if (column[0].asString() == "Column_Output")
                return QString::fromStdString(column[output][1].asString());
        }
        return QString();
    }

    // Types the text into the entry as key presses (an empty one clears it)
    // and takes it with Enter.
    static bool enter(const QString& entry, const QString& text)
    {
        if (!driver->typeText(entry, text))
            return false;
        if (text.isEmpty())
            driver->pressKey(Qt::Key_Backspace);
        driver->pressKey(Qt::Key_Return);
        return true;
    }
    static QString entryText(const QString& entry) { return driver->property(entry, "text").toString(); }

    // The lines the link sent that set the state variable.
    static int writesOf(const QSignalSpy& sent, const QByteArray& path)
    {
        int writes = 0;
        for (const QList<QVariant>& arguments : sent) {
            const QByteArray line = arguments.at(0).toByteArray();
            if (line.startsWith("set ") && line.contains(path))
                ++writes;
        }
        return writes;
    }

    // The name of an output (1..6) in the configuration being edited.
    static QString workingOutputName(int output)
    {
        const auto* model = qobject_cast<HomeScreenModel*>(driver->find("main.homeScreenModel"));
        const QJsonObject builder =
            model ? model->workingConfiguration().value(".builderConfig").toObject() : QJsonObject();
        for (const QJsonValue& column : builder.value("Columns").toArray()) {
            if (column.toArray().at(0).toString() == QLatin1String("Column_Output"))
                return column.toArray().at(output).toArray().at(1).toString();
        }
        return QString();
    }
    // A click on a place of the page where nothing takes it (above its bottom right corner).
    static void clickEmptyPage()
    {
        const QQuickItem* page = driver->page();
        const QPointF corner = page->mapToScene(QPointF(page->width() - 8, page->height() - 8));
        QTest::mouseClick(driver->window(), Qt::LeftButton, Qt::NoModifier, corner.toPoint());
    }
    // The place of the first line the link sent that sets the state variable
    // (its path) to the value, in the lines sent; -1 when none did.
    static int lineSetting(const QSignalSpy& sent, const QByteArray& path, const QByteArray& value)
    {
        for (int i = 0; i < sent.size(); ++i) {
            const QByteArray line = sent.at(i).at(0).toByteArray();
            if (line.startsWith("set ") && line.contains(path) && line.contains("\"" + value + "\""))
                return i;
        }
        return -1;
    }
    static void setWizardState(const char* state) { set(R"(\\Node\Wizard\SV\WizardState)", state); }
    static QString wizardState() { return read(R"(\\Node\Wizard\SV\WizardState)"); }

    static inline std::unique_ptr<KstTest::HostWindow> window;
    static inline MainWindowDriver* driver = nullptr;
};

// What a delay field is typed, with what the processor is to hold then: the
// number in a unit, the one it held before when the field refuses the entry.
struct TypedDelay
{
    const char* unit;
    const char* text;
    double number;
    const char* held;
    bool refused = false;
};

TEST_F(TextEntryTest, EveryKindOfEntryTakesAllButQuotesAndLineBreaks)
{
    // The delay in its three units: digits and points reach the processor
    // whole; a decimal comma or a stray letter is refused and sends nothing
    // (the processor would read a full second); the field's own unit may follow.
    set(DelayPath, "1ms");
    ASSERT_TRUE(KstTest::openFromHome(*driver, DelayBlock, "ScreenDelay.qml"));
    ASSERT_TRUE(waitUntil([] { return entryText("delay.typed.ms.entry").toDouble() == 1.0; }));
    const TypedDelay delays[] = {
        {"ms", "20", 20, "ms"},          {"ms", "105", 105, "ms"},        {"ms", "0.5", 0.5, "ms"},
        {"ft", "20", 20, "ft"},          {"m", "10.5", 10.5, "m"},        {"ms", "1\"0", 10, "ms"},
        {"ms", "2,5", 10, "ms", true},   {"ft", "10,5", 10, "ms", true}, {"m", "3,5", 10, "ms", true},
        {"ms", "2x", 10, "ms", true},    {"ms", "5ms", 5, "ms"},
    };
    for (const TypedDelay& typed : delays) {
        const QString field = QStringLiteral("delay.typed.") + typed.unit;
        const QString entry = field + ".entry";
        SCOPED_TRACE(entry.toStdString() + " " + typed.text);
        ASSERT_TRUE(enter(entry, typed.text));
        if (typed.refused) {
            EXPECT_TRUE(driver->waitForProperty(field, "refused", true));
        }
        EXPECT_TRUE(waitUntil([&] { return std::abs(delayIn(typed.held) - typed.number) < 1e-9; }))
            << read(DelayPath).toStdString();
        // The processor's value shows, in this field and the others the next row types into.
        EXPECT_TRUE(waitUntil([&] { return std::abs(entryText(entry).toDouble() - delayIn(typed.unit)) < 1e-9; }))
            << entryText(entry).toStdString();
        if (QLatin1String(typed.text) == QLatin1String("2x"))
            driver->screenshot("delay-refused-letter");
    }
    // The outline of a refused entry goes once the processor holds another value.
    for (const char* field : {"delay.typed.ms", "delay.typed.ft", "delay.typed.m"})
        EXPECT_TRUE(driver->waitForProperty(field, "refused", false)) << field;
    EXPECT_EQ(delayIn("ms"), 5);
    // A text that is no number is refused the same way: the processor keeps the delay.
    ASSERT_TRUE(enter("delay.typed.ms.entry", "u0u"));
    EXPECT_TRUE(driver->waitForProperty("delay.typed.ms", "refused", true));
    EXPECT_EQ(delayIn("ms"), 5);
    EXPECT_EQ(entryText("delay.typed.ms.entry").toDouble(), 5);
    driver->screenshot("delay-refused");

    // A wizard form's number (an empty one refused, as the delay's) and its names.
    const struct
    {
        const char* state;
        std::string path;
        const char* text;
        const char* held;
        bool refused;
    } forms[] = {
        {"WexlinkOutputStartChannel", Choices + "Channel_1_WexlinkOutputAssignment", "20", "20", false},
        {"WexlinkOutputStartChannel", Choices + "Channel_1_WexlinkOutputAssignment", "10", "10", false},
        {"WexlinkOutputStartChannel", Choices + "Channel_1_WexlinkOutputAssignment", "", "10", true},
        {"WexlinkInputNames", Choices + "Channel_1_WexlinkInputName", "Drum Bus 10", "Drum Bus 10", false},
        {"WexlinkInputNames", Choices + "Channel_1_WexlinkInputName", "u0u", "u0u", false},
        {"WexlinkInputNames", Choices + "Channel_1_WexlinkInputName", "Sub 18\" Test", "Sub 18 Test", false},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(std::string(form.state) + " " + form.text);
        set(R"(\\Node\Wizard\SV\WizardState)", form.state);
        ASSERT_TRUE(driver->waitForPage("ScreenWizard.qml"));
        // The state's own field, not the one of the state before.
        const QString bound = QString::fromStdString(form.path.substr(2));
        ASSERT_TRUE(waitUntil([&] { return driver->property("wizard.form.field.0", "svName").toString() == bound; }));
        // Typed over the processor's value once it shows, not over the text before it.
        ASSERT_TRUE(waitUntil([&] { return entryText("wizard.form.field.0.entry") == read(form.path); }));
        ASSERT_TRUE(enter("wizard.form.field.0.entry", form.text));
        EXPECT_TRUE(driver->waitForProperty("wizard.form.field.0", "refused", form.refused));
        EXPECT_TRUE(waitUntil([&] { return read(form.path) == QLatin1String(form.held); }))
            << read(form.path).toStdString();
        EXPECT_TRUE(driver->waitForText("wizard.form.field.0.entry", QLatin1String(form.held)));
        if (form.refused)
            driver->screenshot("wizard-channel-refused");
    }
    driver->screenshot("wizard-form-name");
    set(R"(\\Node\Wizard\SV\WizardState)", "Inactive = 0");
    driver->sendGuiSignal("HomeButtonPressed");
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));

    // Output names, typed in configuration mode and applied once.
    const char* const names[] = {"Drum Bus 10", "u0u", "Sub 18\" Test"};
    const char* const heldNames[] = {"Drum Bus 10", "u0u", "Sub 18 Test"};
    ASSERT_TRUE(driver->clickWhenReady("home.configure"));
    ASSERT_TRUE(driver->waitForItem("config.overlay"));
    for (int output = 0; output < 3; ++output) {
        ASSERT_TRUE(driver->clickWhenReady(QStringLiteral("home.cell.out.7.%1.button").arg(output)));
        ASSERT_TRUE(driver->waitForVisible("config.outputName.input"));
        ASSERT_TRUE(enter("config.outputName.input", names[output]));
        EXPECT_EQ(entryText("config.outputName.input"), QLatin1String(heldNames[output]));
    }
    driver->screenshot("configuration-output-name");
    const KstTest::AppliedConfiguration applied(*driver);
    ASSERT_TRUE(driver->clickWhenReady("config.apply"));
    ASSERT_TRUE(driver->clickWhenReady("dialog.button.1"));
    ASSERT_TRUE(applied.taken());
    for (int output = 0; output < 3; ++output) {
        EXPECT_EQ(outputName(output + 1), QLatin1String(heldNames[output])) << output;
        EXPECT_TRUE(driver->waitForText(QStringLiteral("home.outName.%1").arg(output), heldNames[output]));
    }
    driver->screenshot("home-output-names");

    // A preset's name, given in the rename dialog.
    ASSERT_TRUE(driver->clickWhenReady("top.presets"));
    ASSERT_TRUE(driver->waitForPage("ScreenPresets.qml"));
    const QString slot = QStringLiteral("presets.slot.") + PresetSlot;
    ASSERT_TRUE(driver->waitForItem("presets.slot.1.name"));
    request(std::string(R"({"method":"Delete","params":[")") + PresetSlot + R"("],"id":"empty"})");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_TRUE(driver->showRow("presets.slots", QString(PresetSlot).toInt() - 1));
        ASSERT_TRUE(driver->clickWhenReady(slot));
        // The empty slot is stored under the name, then renamed.
        ASSERT_TRUE(driver->clickWhenReady(i == 0 ? "presets.store" : "presets.rename"));
        ASSERT_TRUE(driver->waitForVisible("dialog.overlay"));
        ASSERT_TRUE(driver->typeText("dialog.field.input", names[i]));
        EXPECT_EQ(entryText("dialog.field.input"), QLatin1String(heldNames[i]));
        if (i == 2)
            driver->screenshot("preset-name-dialog");
        driver->pressKey(Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return storedPresetName() == QLatin1String(heldNames[i]); }))
            << storedPresetName().toStdString();
        EXPECT_TRUE(driver->waitForText(slot + ".name", QString(PresetSlot) + " - " + heldNames[i]));
    }
}

// A field the user has not edited follows the processor, focused or not (the
// nudge's steps, a console's change, a clamp), and leaving it writes nothing;
// an edit is written once, whether Enter or Tab takes it.
TEST_F(TextEntryTest, AFocusedFieldShowsTheProcessorsValueAndWritesOnlyAnEdit)
{
    set(DelayPath, "5ms");
    ASSERT_TRUE(KstTest::openFromHome(*driver, DelayBlock, "ScreenDelay.qml"));
    ASSERT_TRUE(waitUntil([] { return entryText("delay.typed.ms.entry").toDouble() == 5.0; }));
    const auto shows = [](const char* entry, const QString& unit) {
        return waitUntil([&] {
            const double held = delayIn(unit);
            return std::abs(entryText(entry).toDouble() - held) < 1e-9;
        });
    };
    QSignalSpy sent(TCPAdaptor::instance(), &TCPAdaptor::sendMessage);
    const QByteArray path = R"(\\Preset\DelayOut2\SV\Amount)";

    // Typed and taken with Enter: written once, and the focus stays.
    ASSERT_TRUE(enter("delay.typed.ms.entry", "6"));
    ASSERT_TRUE(waitUntil([] { return delayIn("ms") == 6.0; }));
    EXPECT_EQ(writesOf(sent, path), 1);
    EXPECT_TRUE(driver->property("delay.typed.ms.entry", "activeFocus").toBool());
    // The steps go from the answer.
    ASSERT_TRUE(driver->waitForText("delay.amount.field.value", "6.00 ms"));
    // Three steps up, each once the window has its answer: the next goes from
    // there. The first click leaves the field, which has nothing more to write.
    for (int step = 0; step < 3; ++step) {
        const QString before = read(DelayPath);
        ASSERT_TRUE(driver->click("delay.amount.field.up"));
        ASSERT_TRUE(waitUntil([&] { return read(DelayPath) != before; })) << step << " " << before.toStdString();
        EXPECT_TRUE(shows("delay.typed.ms.entry", "ms")) << entryText("delay.typed.ms.entry").toStdString();
    }
    EXPECT_GT(delayIn("ms"), 6.0);
    EXPECT_FALSE(driver->property("delay.typed.ms.entry", "activeFocus").toBool());
    driver->screenshot("delay-after-nudges");
    // A console's change shows in the focused field.
    ASSERT_TRUE(driver->click("delay.typed.ms.entry"));
    ASSERT_TRUE(waitUntil([] { return driver->property("delay.typed.ms.entry", "activeFocus").toBool(); }));
    set(DelayPath, "7ms");
    EXPECT_TRUE(shows("delay.typed.ms.entry", "ms")) << entryText("delay.typed.ms.entry").toStdString();
    EXPECT_TRUE(driver->property("delay.typed.ms.entry", "activeFocus").toBool());
    driver->screenshot("delay-focused-follows-console");

    // Left unedited, by a click into the next field and by Tab through all three: nothing is written.
    sent.clear();
    ASSERT_TRUE(driver->click("delay.typed.ft.entry"));
    ASSERT_TRUE(driver->click("delay.typed.ms.entry"));
    for (int field = 0; field < 3; ++field)
        driver->pressKey(Qt::Key_Tab);
    KstTest::runEvents(200);
    EXPECT_EQ(writesOf(sent, path), 0);
    EXPECT_EQ(delayIn("ms"), 7.0);

    // An edit that Tab takes is written once; the processor's clamp shows in
    // the field Tab moved to, which, left unedited, writes nothing.
    ASSERT_TRUE(driver->typeText("delay.typed.ms.entry", "-5"));
    driver->pressKey(Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([] { return delayIn("ms") == 0.0; })) << read(DelayPath).toStdString();
    EXPECT_TRUE(driver->property("delay.typed.ft.entry", "activeFocus").toBool());
    EXPECT_TRUE(shows("delay.typed.ft.entry", "ft")) << entryText("delay.typed.ft.entry").toStdString();
    EXPECT_TRUE(shows("delay.typed.ms.entry", "ms")) << entryText("delay.typed.ms.entry").toStdString();
    driver->screenshot("delay-clamped-focus-moved");
    driver->pressKey(Qt::Key_Tab);
    driver->pressKey(Qt::Key_Tab);
    KstTest::runEvents(200);
    EXPECT_EQ(writesOf(sent, path), 1);
    EXPECT_EQ(delayIn("ms"), 0.0);
}

// However the user leaves a field, its edit is taken once, before what the
// leaving click starts: a click on Next writes the name before the wizard
// moves on, a top-bar button before the page goes, the empty page as Tab
// would, Apply of configuration mode before it asks; Tab on a page with no
// other field, and the page going while the user types, take it too.
TEST_F(TextEntryTest, AnEditIsTakenOnceHoweverTheFieldIsLeft)
{
    const QByteArray nameOne = R"(Node\SetupWizardCurrentChoices\SV\Channel_1_WexlinkInputName)";
    const QByteArray nameTwo = R"(Node\SetupWizardCurrentChoices\SV\Channel_2_WexlinkInputName)";
    const QByteArray cardName = R"(Node\Wizard\SV\WizardOptionCardName)";
    const QByteArray delay = R"(\\Preset\DelayOut2\SV\Amount)";
    const auto onDelayPage = [] {
        set(DelayPath, "1ms");
        return KstTest::openFromHome(*driver, DelayBlock, "ScreenDelay.qml")
               && waitUntil([] { return entryText("delay.typed.ms.entry").toDouble() == 1.0; });
    };
    // The state's page, its field showing the processor's value (typed over, not the text before it).
    const auto inWizardState = [](const char* state, const char* field, const std::string& path) {
        return [state, field, path] {
            setWizardState(state);
            const QString entry = QLatin1String(field) + ".entry";
            return driver->waitForPage("ScreenWizard.qml")
                   && waitUntil([&] { return wizardState() == QLatin1String(state); }) && driver->waitForVisible(field)
                   && waitUntil([&] { return entryText(entry) == read(path); });
        };
    };
    const auto onFirstInputName =
        inWizardState("WexlinkInputNames", "wizard.form.field.0", Choices + "Channel_1_WexlinkInputName");
    const auto onSecondInputName =
        inWizardState("WexlinkInputNames", "wizard.form.field.1", Choices + "Channel_2_WexlinkInputName");
    const auto onOptionCardName = inWizardState("OptionCardConnections", "wizard.form.field.0", CardPath);
    std::unique_ptr<KstTest::AppliedConfiguration> applying;
    const auto onOutputInConfigurationMode = [&applying] {
        applying = std::make_unique<KstTest::AppliedConfiguration>(*driver);
        return driver->clickWhenReady("home.configure") && driver->waitForItem("config.overlay")
               && driver->clickWhenReady("home.cell.out.7.1.button")
               && driver->waitForVisible("config.outputName.input");
    };
    const auto click = [](const char* item) { return [item] { return driver->clickWhenReady(item); }; };
    const auto clickEmpty = [] {
        clickEmptyPage();
        return true;
    };
    const auto key = [](Qt::Key pressed) {
        return [pressed] {
            driver->pressKey(pressed);
            return true;
        };
    };
    // The wizard has gone on to another state, and the window shows it.
    const auto wizardMovesOn = [](const char* state) {
        return [state] {
            return waitUntil([&] {
                const QString shown = driver->property("main.wizardState", "value").toString();
                return wizardState() != QLatin1String(state) && shown == wizardState();
            });
        };
    };
    struct Leaving
    {
        const char* name;
        std::function<bool()> open;
        const char* entry;
        const char* text;
        std::function<bool()> leave;
        // The processor holds the text: the path's value, or a delay in a unit.
        QByteArray path;
        std::function<bool()> holds;
        // What follows the leaving (the wizard's next state), when anything does.
        std::function<bool()> after;
    };
    const Leaving cases[] = {
        {"DelayByAClickOnTheEmptyPage", onDelayPage, "delay.typed.m.entry", "2.5", clickEmpty, delay,
         [] { return waitUntil([] { return std::abs(delayIn("m") - 2.5) < 1e-9; }); }, nullptr},
        {"DelayByHome", onDelayPage, "delay.typed.ms.entry", "3", click("top.home"), delay,
         [] { return waitUntil([] { return delayIn("ms") == 3.0; }); },
         [] { return driver->waitForPage("Zq8HomeScreen.qml"); }},
        {"WizardNameByNext", onFirstInputName, "wizard.form.field.0.entry", "Kick In", click("wizard.next"), nameOne,
         [] { return waitUntil([] { return read(Choices + "Channel_1_WexlinkInputName") == "Kick In"; }); },
         wizardMovesOn("WexlinkInputNames")},
        {"WizardNameByHome", onSecondInputName, "wizard.form.field.1.entry", "Snare Top", click("top.home"), nameTwo,
         [] { return waitUntil([] { return read(Choices + "Channel_2_WexlinkInputName") == "Snare Top"; }); },
         [] { return driver->waitForPage("Zq8HomeScreen.qml"); }},
        {"WizardNameAsThePageGoes", onFirstInputName, "wizard.form.field.0.entry", "Kick Out",
         [] {
             setWizardState("WexlinkOutputConsecutive");
             return waitUntil([] { return driver->find("wizard.form.field.0") == nullptr; });
         },
         nameOne, [] { return waitUntil([] { return read(Choices + "Channel_1_WexlinkInputName") == "Kick Out"; }); },
         nullptr},
        {"OptionCardNameByNext", onOptionCardName, "wizard.form.field.0.entry", "Stage Rack", click("wizard.next"),
         cardName, [] { return waitUntil([] { return read(CardPath) == "Stage Rack"; }); },
         wizardMovesOn("OptionCardConnections")},
        {"OptionCardNameByTab", onOptionCardName, "wizard.form.field.0.entry", "Rack Two", key(Qt::Key_Tab), cardName,
         [] { return waitUntil([] { return read(CardPath) == "Rack Two"; }); }, nullptr},
        {"OutputNameByApply", onOutputInConfigurationMode, "config.outputName.input", "Side Fill",
         click("config.apply"), QByteArray(),
         [&applying] {
             return driver->clickWhenReady("dialog.button.1") && applying->taken()
                    && waitUntil([] { return outputName(2) == "Side Fill"; });
         },
         nullptr},
    };
    for (const Leaving& leaving : cases) {
        SCOPED_TRACE(leaving.name);
        ASSERT_TRUE(leaving.open());
        QSignalSpy sent(TCPAdaptor::instance(), &TCPAdaptor::sendMessage);
        ASSERT_TRUE(driver->typeText(leaving.entry, leaving.text));
        ASSERT_TRUE(leaving.leave());
        EXPECT_TRUE(leaving.holds());
        if (leaving.after) {
            EXPECT_TRUE(leaving.after());
        }
        if (!leaving.path.isEmpty()) {
            // Written once, and before the wizard's Next.
            EXPECT_EQ(writesOf(sent, leaving.path), 1);
            const int next = lineSetting(sent, R"(Node\Wizard\SV\WizardEvent)", "Next");
            if (next >= 0) {
                EXPECT_LT(lineSetting(sent, leaving.path, leaving.text), next);
            }
        }
        // Left, the field shows what the processor holds, if it is still there.
        if (driver->find(leaving.entry) && driver->item(leaving.entry)->isVisible()) {
            EXPECT_FALSE(driver->property(leaving.entry, "edited").toBool());
        }
        driver->screenshot(QStringLiteral("left-") + leaving.name);
        // Home once the window has the wizard's end: a state it hears of later would open the wizard again.
        setWizardState("Inactive = 0");
        ASSERT_TRUE(driver->waitForProperty("main.wizardState", "value", QStringLiteral("Inactive = 0")));
        if (driver->pageFile() != "Zq8HomeScreen.qml")
            driver->sendGuiSignal("HomeButtonPressed");
        ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
        // The pages left go now, not while the next case types: the
        // processor's answer to their fields' unsubscription blanks a field of
        // the same state variable for a moment.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Configuration mode's output-name field shows the chosen output's name as
// the configuration being edited holds it and carries nothing over to
// another output; an empty or blank name is refused with the outline, which
// the next name taken, or another output chosen, ends.
TEST_F(TextEntryTest, TheOutputNameFieldShowsTheChosenOutputsWorkingName)
{
    const QString field = QStringLiteral("config.outputName.input");
    const auto choose = [](int output) {
        return driver->clickWhenReady(QStringLiteral("home.cell.out.7.%1.button").arg(output - 1))
               && driver->waitForVisible("config.outputName.input");
    };
    const auto refused = [&field](bool marked) { return driver->waitForProperty(field, "refused", marked); };
    ASSERT_TRUE(driver->clickWhenReady("home.configure"));
    ASSERT_TRUE(driver->waitForItem("config.overlay"));
    for (int output : {1, 2, 3}) {
        ASSERT_TRUE(choose(output));
        EXPECT_FALSE(workingOutputName(output).isEmpty()) << output;
        EXPECT_TRUE(waitUntil([&] { return entryText(field) == workingOutputName(output); }))
            << output << ": " << entryText(field).toStdString();
    }
    EXPECT_TRUE(driver->waitForText("config.state", "No changes"));

    // Typed on output 3 and left for output 4: output 3 takes it, output 4 shows its own.
    const QString fourth = workingOutputName(4);
    ASSERT_TRUE(driver->typeText(field, "Wedge Left"));
    ASSERT_TRUE(choose(4));
    EXPECT_TRUE(waitUntil([] { return workingOutputName(3) == "Wedge Left"; })) << workingOutputName(3).toStdString();
    EXPECT_TRUE(waitUntil([&] { return entryText(field) == fourth; })) << entryText(field).toStdString();
    EXPECT_EQ(workingOutputName(4), fourth);
    EXPECT_TRUE(driver->waitForText("config.state", "Changes pending"));
    // Escape drops an edit: leaving afterwards takes nothing.
    ASSERT_TRUE(driver->typeText(field, "Dropped"));
    driver->pressKey(Qt::Key_Escape);
    EXPECT_EQ(entryText(field), fourth);
    ASSERT_TRUE(choose(5));
    ASSERT_TRUE(choose(4));
    EXPECT_EQ(workingOutputName(4), fourth);

    // A blank name is refused and changes nothing; a name taken ends the outline, an empty one is refused again.
    ASSERT_TRUE(driver->typeText(field, "   "));
    driver->pressKey(Qt::Key_Return);
    EXPECT_TRUE(refused(true));
    EXPECT_EQ(workingOutputName(4), fourth);
    EXPECT_EQ(entryText(field), fourth);
    ASSERT_TRUE(enter(field, "Wedge Right"));
    EXPECT_TRUE(refused(false));
    EXPECT_TRUE(waitUntil([] { return workingOutputName(4) == "Wedge Right"; }));
    ASSERT_TRUE(enter(field, ""));
    EXPECT_TRUE(refused(true));
    EXPECT_EQ(workingOutputName(4), QLatin1String("Wedge Right"));
    driver->screenshot("output-name-refused");
    // Another output chosen: its name, without the outline.
    ASSERT_TRUE(choose(5));
    EXPECT_TRUE(refused(false));
    EXPECT_TRUE(waitUntil([&] { return entryText(field) == workingOutputName(5); }));
    driver->screenshot("output-name-chosen");

    ASSERT_TRUE(driver->clickWhenReady("config.discard"));
    ASSERT_TRUE(driver->clickWhenReady("dialog.button.1"));
    ASSERT_TRUE(waitUntil([] { return driver->find("config.overlay") == nullptr; }));
}

} // namespace
