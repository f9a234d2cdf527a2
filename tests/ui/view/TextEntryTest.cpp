// What the user types into the window's text entries, key by key, and what
// the processor (the shared model host, read by a console of its own) then
// holds: every entry takes every character but a double quote and a line
// break, and a field the user has not edited shows the processor's value,
// focused or not, and writes nothing when it is left.

#include "appsupport/EventWait.h"
#include "appsupport/HomeCells.h"
#include "appsupport/HostConfiguration.h"
#include "appsupport/HostWindow.h"
#include "appsupport/MainWindowDriver.h"
#include "appsupport/SharedModelHost.h"
#include "link/TCPAdaptor.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "store/AppDataStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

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

    // Types the text into the entry as key presses and takes it with Enter.
    static bool enter(const QString& entry, const QString& text)
    {
        if (!driver->typeText(entry, text))
            return false;
        driver->pressKey(Qt::Key_Return);
        return true;
    }
    static QString entryText(const char* entry) { return driver->property(entry, "text").toString(); }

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

    static inline std::unique_ptr<KstTest::HostWindow> window;
    static inline MainWindowDriver* driver = nullptr;
};

// One entry of a kind and what it is typed, with what the processor is to hold then.
struct Typed
{
    const char* entry;
    const char* text;
    // The number or the text the processor holds.
    double number;
    const char* held;
};

TEST_F(TextEntryTest, EveryKindOfEntryTakesAllButQuotesAndLineBreaks)
{
    // The delay in its three units: digits and points reach the processor whole.
    set(DelayPath, "1ms");
    ASSERT_TRUE(KstTest::openFromHome(*driver, DelayBlock, "ScreenDelay.qml"));
    ASSERT_TRUE(waitUntil([] { return entryText("delay.typed.ms.entry").toDouble() == 1.0; }));
    const Typed delays[] = {
        {"delay.typed.ms.entry", "20", 20, "ms"},   {"delay.typed.ms.entry", "105", 105, "ms"},
        {"delay.typed.ms.entry", "0.5", 0.5, "ms"}, {"delay.typed.ft.entry", "20", 20, "ft"},
        {"delay.typed.m.entry", "10.5", 10.5, "m"}, {"delay.typed.ms.entry", "1\"0", 10, "ms"},
    };
    for (const Typed& typed : delays) {
        SCOPED_TRACE(std::string(typed.entry) + " " + typed.text);
        ASSERT_TRUE(enter(typed.entry, typed.text));
        EXPECT_TRUE(waitUntil([&] { return std::abs(delayIn(typed.held) - typed.number) < 1e-9; }))
            << read(DelayPath).toStdString();
        // The answer shows, in this field and the others the next row types into.
        EXPECT_TRUE(waitUntil([&] { return std::abs(entryText(typed.entry).toDouble() - typed.number) < 1e-9; }))
            << entryText(typed.entry).toStdString();
    }
    // A text that is no number is the processor's to refuse: it keeps the delay.
    ASSERT_TRUE(enter("delay.typed.ms.entry", "u0u"));
    EXPECT_TRUE(driver->waitForProperty("delay.typed.ms", "refused", true));
    EXPECT_EQ(delayIn("ms"), 10);
    EXPECT_EQ(entryText("delay.typed.ms.entry").toDouble(), 10);
    driver->screenshot("delay-refused");

    // A wizard form's number and its names.
    const struct
    {
        const char* state;
        std::string path;
        const char* text;
        const char* held;
    } forms[] = {
        {"WexlinkOutputStartChannel", Choices + "Channel_1_WexlinkOutputAssignment", "20", "20"},
        {"WexlinkOutputStartChannel", Choices + "Channel_1_WexlinkOutputAssignment", "10", "10"},
        {"WexlinkInputNames", Choices + "Channel_1_WexlinkInputName", "Drum Bus 10", "Drum Bus 10"},
        {"WexlinkInputNames", Choices + "Channel_1_WexlinkInputName", "u0u", "u0u"},
        {"WexlinkInputNames", Choices + "Channel_1_WexlinkInputName", "Sub 18\" Test", "Sub 18 Test"},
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
        EXPECT_TRUE(waitUntil([&] { return read(form.path) == QLatin1String(form.held); }))
            << read(form.path).toStdString();
        EXPECT_TRUE(driver->waitForText("wizard.form.field.0.entry", QLatin1String(form.held)));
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
    ASSERT_TRUE(driver->clickWhenReady("config.apply"));
    ASSERT_TRUE(driver->clickWhenReady("dialog.button.1"));
    ASSERT_TRUE(waitUntil([] { return driver->find("config.overlay") == nullptr; }, 30000));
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

// A field the user has not edited follows the processor while it has the
// focus (the nudge's steps, a console's change, a clamp), and leaving it
// writes nothing; an edit is written once, whether Enter or Tab takes it.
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

    // Typed and taken with Enter: the focus stays, and three steps up show in it.
    ASSERT_TRUE(enter("delay.typed.ms.entry", "6"));
    ASSERT_TRUE(waitUntil([] { return delayIn("ms") == 6.0; }));
    EXPECT_EQ(writesOf(sent, path), 1);
    // The steps go from the answer.
    ASSERT_TRUE(driver->waitForText("delay.amount.field.value", "6.00 ms"));
    // Each step once the window has its answer: the next goes from there.
    for (int step = 0; step < 3; ++step) {
        const QString before = read(DelayPath);
        ASSERT_TRUE(driver->click("delay.amount.field.up"));
        ASSERT_TRUE(waitUntil([&] { return read(DelayPath) != before; })) << step << " " << before.toStdString();
        EXPECT_TRUE(shows("delay.typed.ms.entry", "ms")) << entryText("delay.typed.ms.entry").toStdString();
    }
    EXPECT_GT(delayIn("ms"), 6.0);
    EXPECT_TRUE(driver->property("delay.typed.ms.entry", "activeFocus").toBool());
    driver->screenshot("delay-focused-after-nudges");
    // A console's change shows in the focused field too.
    set(DelayPath, "7ms");
    EXPECT_TRUE(shows("delay.typed.ms.entry", "ms")) << entryText("delay.typed.ms.entry").toStdString();
    EXPECT_TRUE(driver->property("delay.typed.ms.entry", "activeFocus").toBool());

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

} // namespace
