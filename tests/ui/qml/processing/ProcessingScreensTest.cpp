// The processing screens in the application's window, each opened as its
// home-screen cell opens it, on the model host's default build: what they
// show (screenshots, pixel probes of the meters' zones), that every control
// they bind is a state variable the processor answers, and that what the
// user does on them reaches the processor, read back by a second console.

#include "appsupport/HostWindow.h"
#include "appsupport/EventWait.h"
#include "appsupport/HomeCells.h"
#include "appsupport/MainWindowDriver.h"
#include "appsupport/BindingAudit.h"
#include "appsupport/ReachCheck.h"
#include "appsupport/SharedModelHost.h"
#include "RebuiltProcessor.h"
#include "builder/ClientConfigBuilder.h"
#include "link/DataFromDevice.h"
#include "link/TCPAdaptor.h"
#include "screens/EditModeCopyPaste.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "store/AppDataStore.h"
#include "support/SensorFeeder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using KstTest::MainWindowDriver;
using KstTest::RebuiltProcessor;
using KstTest::TwoWayCrossoverColumn;
using KstTest::SharedModelHost;
using KstTest::waitUntil;

// These are compared for exact equality with pixels of the window's picture, so a probe has to
// land inside a zone and not on a blended edge. A change of the meters' palette has to be made
// here too.
const QColor MeterLow("#2FBF4F");
const QColor MeterMid("#F2C12E");
const QColor MeterHigh("#FF8A1F");
// The colours of a limiter's lamp, lit and dark.
const QColor Clip("#FF2D2D");
const QColor LedOff("#333333");

// The processor's configuration document, as a second console reads it.
QJsonObject configuration()
{
    // The login function itself is handed over, not a console that is already open.
    return KstTest::configurationOf(SharedModelHost::login);
}

// How a home-screen cell opens its block.
struct Cell
{
    const char* code;     // the command the cell sends
    // The cell owns none of its strings. A name found at run time has to stay in a std::string
    // that outlives the cell, as agcName and gateName do below.
    const char* block;    // the processing object (the command's payload)
    const char* channel;  // grid and channel code, as the cell passes them to the data store
    // Counted from zero. It agrees with the first digit of a channel code that has digits: "out
    // 21" goes with row 2, and the limiter's header then reads "Output 3".
    int row;
    const char* page;
};

// One window and one model host serve the whole suite, so what a test writes to the processor is
// still there for the next one. That is why the tests set the values they depend on first and do
// not count on defaults. Each test starts on the home screen, connected, through SetUp().
class ProcessingScreensTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The window comes first because the driver is a reference into it; the driver pointer
        // kept here is borrowed and is valid only as long as the window.
        window = std::make_unique<KstTest::HostWindow>(SharedModelHost::get().port());
        driver = &window->driver();
        ownCopyPaste = std::make_unique<EditModeCopyPaste>();
        // The home screen's model loads the builder's templates, which name the crossovers' bands.
        ClientConfigBuilder::loadTemplates();
        // The QML context keeps a plain pointer and does not own the object, so ownCopyPaste has
        // to outlive the view. TearDownTestSuite() therefore destroys the window before it.
        driver->view().view()->rootContext()->setContextProperty(QStringLiteral("editModeCopyPaste"),
                                                                 ownCopyPaste.get());
    }
    static void TearDownTestSuite()
    {
        // The reverse of the set-up: the borrowed pointer is dropped, then the window with its QML
        // context goes, and last the object that context points to.
        driver = nullptr;
        window.reset();
        ownCopyPaste.reset();
    }

    static AppDataStore* store() { return window->store(); }

    static EditModeCopyPaste* copyPaste()
    {
        // An instance found below the root object takes precedence, and the suite's own one is the
        // fallback. It is looked up again at each call, so no pointer is kept across page changes.
        auto* own = driver->root()->findChild<EditModeCopyPaste*>();
        return own ? own : ownCopyPaste.get();
    }

    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test's body, so a test does not run
        // without a connection or away from the home screen.
        ASSERT_TRUE(window->connectAs(SharedModelHost::user()));
        // The test before may have ended on another page, either by design or because an assertion
        // returned early. The home command is sent only in that case.
        if (driver->pageFile() != "Zq8HomeScreen.qml")
            driver->sendGuiSignal("HomeButtonPressed");
        ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
    }

    // What the block's home-screen cell does: stores the block's data and
    // names it to the data store, then sends its command. A class name given
    // stands for the block's own.
    static bool open(const Cell& cell, const QString& className = QString())
    {
        // The block's data is fetched afresh from the processor at each call. A name the
        // configuration lacks gives an empty object, and the function then returns false before it
        // has changed the settings or the data store.
        QJsonObject data = configuration().value(QLatin1String(cell.block)).toObject();
        if (data.isEmpty())
            return false;
        // insert() replaces the key's present value, so only the stored copy carries the other
        // class; the block on the processor keeps its own.
        if (!className.isEmpty())
            data.insert(QStringLiteral("ClassName"), className);
        data.insert(QStringLiteral("POName"), QLatin1String(cell.block));
        // The configuration holds the type under ".type"; the stored data carries it under "type"
        // as well.
        data.insert(QStringLiteral("type"), data.value(QStringLiteral(".type")));
        Zq8Settings().setValue(QStringLiteral("Data/CurrentPOData"),
                               QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Indented)));
        // The name, channel and row are in place before the command goes out. The page opens in
        // answer to that command and would otherwise find the details of the block opened before.
        store()->setPOName(QLatin1String(cell.block));
        store()->setChannelName(QLatin1String(cell.channel));
        store()->setChannelIndex(cell.row);
        driver->sendGuiSignal(QLatin1String(cell.code), QLatin1String(cell.block));
        // The result is false when the page does not appear in time, so callers assert on it
        // before they touch the page's items.
        return driver->waitForPage(QLatin1String(cell.page));
    }

    // A state variable's text, as a second console gets it.
    static QString read(const std::string& path) { return QString::fromStdString(SharedModelHost::read(path)); }
    // Writes a state variable through a console of its own, apart from the window's connection.
    // Both path and value are quoted, which keeps names such as "1.0 kHz" and values such as "LR
    // 48" in one piece.
    static void set(const std::string& path, const std::string& value)
    {
        auto console = SharedModelHost::login();
        console->send("set \"" + path + "\" \"" + value + "\"\r\n");
        // Waiting for the reply line means the processor has dealt with the command before the
        // test goes on. The reply's text is not examined.
        console->readLine();
    }

    // Every binding of the page is a state variable the processor answers.
    static ::testing::AssertionResult bindingsAnswered()
    {
        const auto bindings = KstTest::BindingAudit::collect(driver->item(QStringLiteral("main.page")));
        // A page without bindings would give the check nothing to fail on, so an empty collection
        // counts as a failure of its own.
        if (bindings.empty())
            return ::testing::AssertionFailure() << "the page binds nothing";
        auto console = SharedModelHost::login();
        // The bindings come from the page, but the questions go through a separate console, so the
        // answers do not depend on what the window has cached.
        const auto failures = KstTest::BindingAudit::check(bindings, *console);
        if (!failures.empty())
            return ::testing::AssertionFailure() << KstTest::BindingAudit::describe(failures);
        return ::testing::AssertionSuccess();
    }

    // A press and drag on the window, from one scene point to another.
    static void drag(const QPointF& from, const QPointF& to)
    {
        // This local hides the suite's window of the same name; the events go to the Qt window.
        QQuickWindow* window = driver->window();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from.toPoint());
        // The way is covered in eight equal steps with the event loop running after each, so the
        // page sees a movement and not one jump. A drag of 80 moves by 10 at a time, and the
        // eighth step lands exactly on the end point.
        for (int step = 1; step <= 8; ++step) {
            const QPointF at = from + (to - from) * step / 8.0;
            // A move changes no button, so the event's own button is none, while the held left
            // button stands in the button state. Without it the handlers would take the move for
            // hovering.
            QMouseEvent move(QEvent::MouseMove, at, window->mapToGlobal(at.toPoint()), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            // sendEvent() delivers before it returns, so an event on the stack is enough.
            QCoreApplication::sendEvent(window, &move);
            KstTest::runEvents(30);
        }
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to.toPoint());
    }

    // The colour drawn at a point of the named item; the window's grab is
    // retried, as one may come back empty while a frame is on its way.
    static QColor pixel(const QString& objectName, const QPointF& point)
    {
        // The point is given in the item's own coordinates. A missing item gives an invalid
        // colour, which equals none of the colours the tests expect.
        const QQuickItem* target = driver->item(objectName);
        if (!target)
            return QColor();
        QImage image;
        // The result of the wait is not needed: if no picture came, the image is still null, its
        // rectangle contains no point, and the function ends with an invalid colour.
        waitUntil([&image] {
            image = driver->grab();
            return !image.isNull();
        });
        // Scene coordinates are device-independent while the picture is in device pixels. At a
        // ratio of 2 the scene point (10, 20) is read at pixel (20, 40).
        const QPoint at = (target->mapToScene(point) * driver->window()->effectiveDevicePixelRatio()).toPoint();
        return image.rect().contains(at) ? image.pixelColor(at) : QColor();
    }

    // Opens the block's screen from its home cell, audits its bindings, keeps its picture and goes home.
    // Every value shown in a nudge field's box fits the box.
    static void expectValuesFitTheirBoxes()
    {
        for (const QString& name : driver->objectNames(QString())) {
            // Only names with the value's suffix are looked up. Hidden values are passed over
            // below, since they need not be laid out.
            const QQuickItem* value = name.endsWith(QLatin1String(".field.value")) ? driver->item(name) : nullptr;
            if (value && value->isVisible()) {
                // contentWidth is the width of the text as laid out, which may exceed the item's
                // own width. The one unit of slack allows for fractional text widths.
                EXPECT_LE(value->property("contentWidth").toReal(), value->width() + 1)
                    << name.toStdString() << ": " << value->property("text").toString().toStdString();
            }
        }
    }

    // Opens the screen through openFromHome(), with the block and page alone; the cell's code,
    // channel and row play no part here, unlike in open(). Its fatal assertions return only from
    // this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    static void showAndLeave(const Cell& cell)
    {
        ASSERT_TRUE(KstTest::openFromHome(*driver, QLatin1String(cell.block), QLatin1String(cell.page)));
        EXPECT_TRUE(bindingsAnswered());
        // The values reach the page after it has opened, so the layout checks and the picture wait
        // for the event loop to run a while.
        KstTest::runEvents(300);
        expectValuesFitTheirBoxes();
        EXPECT_TRUE(KstTest::ReachCheck::inReach(*driver->window()));
        // The page's name up to its dot, then the block. The block keeps two screens of one page
        // apart: "ScreenMixer-MidMixer2" and "ScreenMixer-InMixer1".
        driver->screenshot(QString::fromLatin1(cell.page).section('.', 0, 0) + "-" + QLatin1String(cell.block));
        driver->sendGuiSignal("HomeButtonPressed");
        ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
    }

    // Defined further down, beside the meter tests that use it.
    static QColor topOfBar(const QString& meter);

    // The value a nudge field shows.
    static double readout(const QString& field)
    {
        // The number sits on some descendant of the field, so the children are searched at all
        // depths for the first that has a valueToNudge property.
        const QObject* shown = driver->find(field);
        for (const QObject* child : shown ? shown->findChildren<QObject*>() : QList<QObject*>()) {
            const QVariant value = child->property("valueToNudge");
            if (value.isValid())
                return value.toDouble();
        }
        // Not a number when the field or the property is missing; zero would pass for a real
        // reading, as it is a valid gain.
        return std::nan("");
    }

    // The centre in scene coordinates, which is what drag() takes. A missing item gives the
    // origin, so tests first wait for the item.
    static QPointF centreOf(const QString& objectName)
    {
        const QQuickItem* target = driver->item(objectName);
        return target ? target->mapToScene(QPointF(target->width() / 2, target->height() / 2)) : QPointF();
    }

    static inline std::unique_ptr<KstTest::HostWindow> window;
    static inline MainWindowDriver* driver = nullptr;
    static inline std::unique_ptr<EditModeCopyPaste> ownCopyPaste;
};

// Several tests pick an entry by its position, for example Screens[0] for the limiter, Screens[4]
// and Screens[5] for the mixers and Screens[6] for the analyser. A new cell therefore belongs at
// the end.
const Cell Screens[] = {
    {"LMT", "Limiter2", "out 11", 1, "Zq8Limiter.qml"},
    {"CMP", "CompressorMid2", "out 11", 1, "Zq8Compressor.qml"},
    {"DLY", "DelayOut2", "out 11", 1, "ScreenDelay.qml"},
    {"SUB", "SubharmonicSynth2", "in 11", 1, "Zq8SubHarmonic.qml"},
    {"MIX", "MidMixer2", "out 11", 1, "ScreenMixer.qml"},
    {"MIX", "InMixer1", "in 01", 0, "ScreenMixer.qml"},
    {"RTA", "RTA", "", 0, "ScreenRTA.qml"},
    {"2", "Output2", "out 11", 1, "ScreenOutputMeters.qml"},
    {"PEQ", "PEQOut2", "out 11", 1, "Zq8PEQ.qml"},
    {"AEQ", "AutoEQ2", "out 11", 1, "Zq8AEQ.qml"},
    {"GEQ", "GEQ2", "in 11", 1, "Zq8GEQ.qml"},
    {"Hwl", "Hwl2", "in 11", 1, "ScreenHwl.qml"},
    {"Crossover", "CrossoverIIR2", "out 11", 1, "CrossOver.qml"},
};

TEST_F(ProcessingScreensTest, EveryScreenOfTheDefaultBuildOpensFromItsCellAndBindsOnlyWhatTheProcessorHas)
{
    for (const Cell& cell : Screens) {
        SCOPED_TRACE(cell.block);
        // A screen that fails may leave the window away from home, where the next cell cannot be
        // opened, so the first fatal failure ends the loop.
        ASSERT_NO_FATAL_FAILURE(showAndLeave(cell));
    }
}

TEST_F(ProcessingScreensTest, TheHeaderNamesTheBlockAndItsChannelAndTogglesTheBlock)
{
    set(R"(\\Preset\Limiter3\SV\Limiter)", "Off");
    // The limiter was set to Off beforehand, so the single click further down has one possible
    // outcome, On, whatever earlier tests left behind.
    ASSERT_TRUE(open({"LMT", "Limiter3", "out 21", 2, "Zq8Limiter.qml"}));
    EXPECT_EQ(driver->property("limiter.name", "text").toString(), QStringLiteral("Limiter3"));
    EXPECT_EQ(driver->property("limiter.channel", "text").toString(), QStringLiteral("Output 3"));
    // The toggle has to be linked to its state variable before the click, or the click would come
    // before the control knows the value it is to change.
    ASSERT_TRUE(driver->waitForProperty("limiter.toggle", "linked", true));
    ASSERT_TRUE(driver->click("limiter.toggle"));
    // Checked at both ends: first the processor's value through another console, then the state
    // the toggle itself shows.
    EXPECT_TRUE(waitUntil([] { return read(R"(\\Preset\Limiter3\SV\Limiter)") == "On"; }));
    EXPECT_TRUE(driver->waitForProperty("limiter.toggle", "on", true));

    ASSERT_TRUE(driver->click("limiter.home"));
    EXPECT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
}

// A click on a home cell names the cell's channel in the block's header.
TEST_F(ProcessingScreensTest, ABlockOpenedFromItsCellNamesItsChannelInTheHeader)
{
    struct Case
    {
        const char* block;
        const char* page;
        const char* channelItem;
        const char* channel;
    };
    // The header numbers outputs and letters inputs, each counted from one: the third limiter
    // belongs to "Output 3", the second graphic equaliser to "Input B".
    const Case cases[] = {
        {"Limiter3", "Zq8Limiter.qml", "limiter.channel", "Output 3"},
        {"DelayOut6", "ScreenDelay.qml", "delay.channel", "Output 6"},
        {"GEQ2", "Zq8GEQ.qml", "geq.channel", "Input B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        // No channel is passed here, in contrast to open(), so the header's text can only come
        // from what the home cell itself hands over.
        ASSERT_TRUE(KstTest::openFromHome(*driver, QLatin1String(c.block), QLatin1String(c.page)));
        EXPECT_TRUE(driver->waitForText(QLatin1String(c.channelItem), QLatin1String(c.channel)));
        driver->sendGuiSignal("HomeButtonPressed");
        ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
    }
}

TEST_F(ProcessingScreensTest, CopiedSettingsArePastedOntoABlockOfTheSameType)
{
    set(R"(\\Preset\Limiter5\SV\Threshold)", "-12");
    set(R"(\\Preset\Limiter6\SV\Threshold)", "0");
    // The two limiters start from different thresholds, -12 and 0, so the value found on Limiter6
    // at the end must have come from the paste.
    ASSERT_TRUE(open({"LMT", "Limiter5", "out 41", 4, "Zq8Limiter.qml"}));
    // The copy-paste object lives as long as the suite, so this expects that no earlier test has
    // copied a limiter. The next test does, and has to stay after this one.
    EXPECT_FALSE(driver->property("limiter.paste", "enabled").toBool());
    ASSERT_TRUE(driver->click("limiter.copy"));
    // The click only starts the copy. The page is not left until copy() reports true.
    ASSERT_TRUE(waitUntil([] { return copyPaste()->copy(); }));
    driver->sendGuiSignal("HomeButtonPressed");
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));

    ASSERT_TRUE(open({"LMT", "Limiter6", "out 51", 5, "Zq8Limiter.qml"}));
    ASSERT_TRUE(driver->waitForProperty("limiter.paste", "enabled", true));
    ASSERT_TRUE(driver->click("limiter.paste"));
    // The processor answers with its own formatted text: the "-12" written to Limiter5 reads back
    // as "-12.0dB".
    EXPECT_TRUE(waitUntil([] { return read(R"(\\Preset\Limiter6\SV\Threshold)") == "-12.0dB"; }))
        << read(R"(\\Preset\Limiter6\SV\Threshold)").toStdString();
}

TEST_F(ProcessingScreensTest, PasteIsOfferedOnlyForTheCopiedClassAndARefusalShowsInTheBanner)
{
    // Limiter6 is opened twice, once with a false class name and once with its own. As the rest of
    // the cell is identical, the class alone accounts for the difference in the paste button.
    const Cell limiter6{"LMT", "Limiter6", "out 51", 5, "Zq8Limiter.qml"};
    ASSERT_TRUE(open({"LMT", "Limiter5", "out 41", 4, "Zq8Limiter.qml"}));
    ASSERT_TRUE(driver->click("limiter.copy"));
    ASSERT_TRUE(waitUntil([] { return copyPaste()->copy(); }));
    ASSERT_FALSE(copyPaste()->copiedPOClassName().isEmpty());

    const auto home = [] {
        driver->sendGuiSignal("HomeButtonPressed");
        return driver->waitForPage("Zq8HomeScreen.qml");
    };
    // The same type, another class.
    ASSERT_TRUE(home());
    ASSERT_TRUE(open(limiter6, copyPaste()->copiedPOClassName() + "Other"));
    // The button is expected to stay disabled, and there is no change to wait for, so the page
    // gets a fixed time in which it could wrongly enable it.
    KstTest::runEvents(200);
    EXPECT_FALSE(driver->property("limiter.paste", "enabled").toBool());

    ASSERT_TRUE(home());
    ASSERT_TRUE(open(limiter6));
    ASSERT_TRUE(driver->waitForProperty("limiter.paste", "enabled", true));
    const QString refusal =
        QStringLiteral("The settings of Limiter were not pasted: they are longer than the processor accepts.");
    // The test raises the signal itself. This covers the way from the signal to the banner, not a
    // refusal by the processor.
    emit copyPaste()->pasteFailed(refusal);
    EXPECT_TRUE(driver->waitForProperty("banner", "visible", true));
    EXPECT_EQ(driver->property("banner", "text").toString().toStdString(), refusal.toStdString());
}

TEST_F(ProcessingScreensTest, ANudgeOfTheLimitersReleaseReachesTheProcessor)
{
    set(R"(\\Preset\Limiter2\SV\Release)", "165");
    // Read back and not taken from the number just set, so that the later comparison is between
    // two texts in the processor's own format.
    const QString before = read(R"(\\Preset\Limiter2\SV\Release)");
    ASSERT_TRUE(open(Screens[0]));
    // The nudge button has to exist and the field has to be linked to the processor before the
    // click can have an effect.
    ASSERT_TRUE(waitUntil([] {
        return driver->property("limiter.release.field", "linked").toBool()
               && driver->find("limiter.release.field.up") != nullptr;
    }));
    KstTest::runEvents(200);
    ASSERT_TRUE(driver->click("limiter.release.field.up"));
    EXPECT_TRUE(waitUntil([&] { return read(R"(\\Preset\Limiter2\SV\Release)") != before; })) << before.toStdString();
}

TEST_F(ProcessingScreensTest, ADelayTypedInFeetReachesTheProcessor)
{
    set(R"(\\Preset\DelayOut2\SV\Amount)", "0");
    ASSERT_TRUE(open(Screens[2]));
    // Once "0ft" is shown, the page has received the reset, and a late answer to it cannot
    // overwrite what is typed next.
    ASSERT_TRUE(driver->waitForProperty("delay.typed.ft", "value", QStringLiteral("0ft")));
    ASSERT_TRUE(driver->typeText("delay.typed.ft.entry", "3.43"));
    driver->pressKey(Qt::Key_Return);
    // The variable's text holds the delay as milliseconds, feet and metres parted by slashes, as
    // in "1000ms/1127ft/343m". With both slashes in the pattern the whole middle part has to
    // match, so "13.43ft" would not pass.
    EXPECT_TRUE(waitUntil([] { return read(R"(\\Preset\DelayOut2\SV\Amount)").contains("/3.43ft/"); }))
        << read(R"(\\Preset\DelayOut2\SV\Amount)").toStdString();
    // The first part of the same text is the milliseconds, so the neighbouring field has to follow
    // a value typed in feet.
    EXPECT_TRUE(driver->waitForProperty("delay.typed.ms", "value", QString(read(R"(\\Preset\DelayOut2\SV\Amount)").section('/', 0, 0))));
}

TEST_F(ProcessingScreensTest, AMixerLevelMovedReachesTheProcessor)
{
    set(R"(\\Preset\MidMixer2\SV\Output_1_Input_2_Gain)", "0");
    ASSERT_TRUE(open(Screens[4]));
    ASSERT_TRUE(driver->waitForItem("mixer.fader.1.thumb"));
    // Faders are counted from zero and inputs from one: fader 1 works on Output_1_Input_2_Gain.
    ASSERT_TRUE(waitUntil([] { return driver->property("mixer.fader.1", "linked").toBool(); }));
    KstTest::runEvents(300);
    const QPointF thumb = centreOf("mixer.fader.1.thumb");
    // Scene y grows downwards, so the thumb is pulled down by 80. The test asks only that the
    // level leaves 0 dB, not for a particular value.
    drag(thumb, thumb + QPointF(0, 80));
    EXPECT_TRUE(waitUntil([] { return read(R"(\\Preset\MidMixer2\SV\Output_1_Input_2_Gain)") != "0.0dB"; }));
    driver->screenshot("mixer-after-drag");
}

TEST_F(ProcessingScreensTest, OutputMetersShowTheReportedLevelsInTheirZonesAndTheLimitersLed)
{
    // The limiter of each output as the home page lists it (the test's own list when no home page does).
    if (!waitUntil([] { return !store()->getLimiterAt(0).isEmpty(); }, 2000))
        store()->setLimiterList(R"(["Limiter1","Limiter2","Limiter3","Limiter4","Limiter5","Limiter6"])");
    // Lamps are lit by the limiter's name, so the test needs the name belonging to output 1. The
    // third output must have another limiter, because its lamp is expected to be dark at the end.
    const std::string first = store()->getLimiterAt(0).toStdString();
    ASSERT_NE(store()->getLimiterAt(2).toStdString(), first);
    // The feeders are locals of the test and so outlive the probes below; the meters must still
    // have their readings when the picture is taken.
    KstTest::SensorFeeder levels(SharedModelHost::get(),
                                 {"OutputMeters Channel_1_da_Level p_Level", "OutputMeters Channel_2_da_Level p_Level"},
                                 {-3}, 10);
    KstTest::SensorFeeder third(SharedModelHost::get(), {"OutputMeters Channel_3_da_Level p_Level"}, {-12.5}, 10);
    KstTest::SensorFeeder reduction(SharedModelHost::get(), {first + " da_Limiter p_GainReduction"}, {6.5}, 10);
    ASSERT_TRUE(open({"1", "Output1", "out 01", 0, "ScreenOutputMeters.qml"}));
    for (const char* meter : {"outputMeters.meter.1", "outputMeters.meter.3"})
        ASSERT_TRUE(waitUntil([&] { return driver->property(meter, "hasReading").toBool(); })) << meter;
    EXPECT_TRUE(waitUntil([] { return driver->property("outputMeters.limiter.1", "lit").toBool(); }));
    // Outputs may share a limiter. Each further output that lists the one being fed has to light
    // its lamp as well. The list counts from zero and the lamps from one, hence output - 1.
    for (int output = 2; output <= 6; ++output) {
        if (store()->getLimiterAt(output - 1).toStdString() == first) {
            EXPECT_TRUE(waitUntil([&] { return driver->property(QStringLiteral("outputMeters.limiter.%1").arg(output), "lit").toBool(); }));
        }
    }
    // Channel 5 is not fed, so its meter must say that it has no reading and not show a level.
    EXPECT_FALSE(driver->property("outputMeters.meter.5", "hasReading").toBool());
    // A reading says its unit, as the fields and faders do.
    EXPECT_TRUE(waitUntil([] { return driver->property("outputMeters.meter.3.readout", "text") == "-12.5 dB"; }))
        << driver->property("outputMeters.meter.3.readout", "text").toString().toStdString();
    KstTest::runEvents(200);
    driver->screenshot("output-meters");
    KstTest::runEvents(100);

    // -3 dB fills all three zones; -12.5 dB stops in the middle one.
    const QQuickItem* bar = driver->item("outputMeters.meter.1.bar");
    ASSERT_NE(bar, nullptr);
    const double w = bar->width() / 2;
    const double h = bar->height();
    // Turns a position in percent from the bottom into a y from the top: on a bar 200 high,
    // position 70 gives 200 * 0.3 = 60.
    auto at = [h](double position) { return h * (1 - position / 100); };
    // The position is taken from the meter, so the test need not repeat how the meter maps
    // decibels to height.
    const double high = driver->property("outputMeters.meter.1", "position").toDouble();
    // Two units below the bar's top edge, where the colour is that of the highest zone reached.
    // The next two probes look at the zones beneath it.
    EXPECT_EQ(pixel("outputMeters.meter.1.bar", {w, at(high) + 2}), MeterHigh);
    EXPECT_EQ(pixel("outputMeters.meter.1.bar", {w, at(70)}), MeterMid);
    EXPECT_EQ(pixel("outputMeters.meter.1.bar", {w, h - 2}), MeterLow);
    const double mid = driver->property("outputMeters.meter.3", "position").toDouble();
    EXPECT_EQ(pixel("outputMeters.meter.3.bar", {w, at(mid) + 2}), MeterMid);
    // Four units above the top of the bar the middle zone's colour must be gone, which shows that
    // the bar ends at its reading.
    EXPECT_NE(pixel("outputMeters.meter.3.bar", {w, at(mid) - 4}), MeterMid);
    const QQuickItem* lamp = driver->item("outputMeters.limiter.1.lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(pixel("outputMeters.limiter.1.lamp", {lamp->width() / 2, lamp->height() / 2}), Clip);
    // Lamp 3 is probed at the centre worked out from lamp 1, as the two are taken to be the same
    // size.
    EXPECT_EQ(pixel("outputMeters.limiter.3.lamp", {lamp->width() / 2, lamp->height() / 2}), LedOff);
}

// The colour a level meter draws just under the top of its bar.
QColor ProcessingScreensTest::topOfBar(const QString& meter)
{
    const QQuickItem* bar = driver->item(meter + ".bar");
    if (!bar)
        return QColor();
    // As in the output meters' test: with a bar 150 high and position 60 the top is at 150 * 0.4 =
    // 60, and the probe goes to 62, just inside the filled part. That pixel tells which zone the
    // level has reached.
    const double position = driver->property(meter, "position").toDouble();
    return pixel(meter + ".bar", {bar->width() / 2, bar->height() * (1 - position / 100) + 2});
}

TEST_F(ProcessingScreensTest, TheMixerAndSubHarmonicMetersShowTheReportedLevelsInTheirZones)
{
    // The mixer opened is MidMixer2, so its master meter follows channel 2 of MidMeters, while the
    // strip meter with index 0 follows channel 1 of MetersABC.
    KstTest::SensorFeeder master(SharedModelHost::get(), {"MidMeters Channel_2_da_Level p_Level"}, {-3}, 10);
    KstTest::SensorFeeder input(SharedModelHost::get(), {"MetersABC Channel_1_da_Level p_Level"}, {-12.5}, 10);
    ASSERT_TRUE(open(Screens[4]));
    for (const char* meter : {"mixer.masterMeter", "mixer.inputMeter.0"})
        ASSERT_TRUE(waitUntil([&] { return driver->property(meter, "hasReading").toBool(); })) << meter;
    KstTest::runEvents(200);
    EXPECT_EQ(topOfBar("mixer.masterMeter"), MeterHigh);
    EXPECT_EQ(topOfBar("mixer.inputMeter.0"), MeterMid);
    // The second strip's level is not fed, so a reading here would mean that a strip shows another
    // channel's level.
    EXPECT_FALSE(driver->property("mixer.inputMeter.1", "hasReading").toBool());
    driver->screenshot("mixer-meters");
    driver->sendGuiSignal("HomeButtonPressed");
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));

    // The synthesiser's meters on their own scale: -30 dB is low, -10 dB in the middle zone.
    KstTest::SensorFeeder levels(SharedModelHost::get(), {"SubharmonicSynth2 da_SubSynth p_InputLevelMeter"}, {-10}, 10);
    KstTest::SensorFeeder synthesis(SharedModelHost::get(), {"SubharmonicSynth2 da_SubSynth p_SynthesisLevelMeter"},
                                    {-30}, 10);
    ASSERT_TRUE(open(Screens[3]));
    for (const char* meter : {"sub.meter.1.InputMeter", "sub.meter.1.SynthesisMeter"})
        ASSERT_TRUE(waitUntil([&] { return driver->property(meter, "hasReading").toBool(); })) << meter;
    KstTest::runEvents(200);
    EXPECT_EQ(topOfBar("sub.meter.1.InputMeter"), MeterMid);
    EXPECT_EQ(topOfBar("sub.meter.1.SynthesisMeter"), MeterLow);
    // Each level written beside the bar has its tick at the level's height:
    // the scale's own boundaries on this meter.
    const QQuickItem* bar = driver->item("sub.meter.1.InputMeter.bar");
    ASSERT_NE(bar, nullptr);
    // One picture serves all the labels, so their ticks are judged in the same frame.
    const QImage shown = driver->grab();
    const double ratio = driver->window()->effectiveDevicePixelRatio();
    QStringList labels;
    for (const QString& name : driver->objectNames("sub.meter.1.InputMeter.label.")) {
        const QQuickItem* label = driver->item(name);
        labels << label->property("text").toString();
        // The middle of the label's height, in the bar's coordinates, is where the level's tick
        // should be.
        const QPointF middle = label->mapToItem(bar, QPointF(0, label->height() / 2));
        bool tick = false;
        // Rounding may put a thin line one row higher or lower, so three rows are tried. The probe
        // lies 3 units to the right of the bar's edge.
        for (int dy = -1; dy <= 1; ++dy) {
            const QPointF at = bar->mapToScene(QPointF(bar->width() + 3, std::round(middle.y()) + dy)) * ratio;
            tick = tick || shown.pixelColor(at.toPoint()) == QColor("#3A3A3A");
        }
        EXPECT_TRUE(tick) << name.toStdString();
    }
    EXPECT_EQ(labels, (QStringList{"-40", "-24", "-12", "-6", "0"}));
    driver->screenshot("sub-meters");
}

TEST_F(ProcessingScreensTest, TheAnalyserReadsItsBandsWithOneReadOutstandingWhileShownAndStopsWhenLeft)
{
    // The two handlers below hold references to these counters. They have to be disconnected
    // before the test ends, because the adaptor is a shared instance and goes on sending signals
    // afterwards.
    int polls = 0;
    int outstanding = 0;
    int mostOutstanding = 0;
    const auto isBands = [](const QString& text) { return text.contains(QStringLiteral("\\RTA\\SV\\AllMeters")); };
    auto sent = QObject::connect(TCPAdaptor::instance(), &TCPAdaptor::sendMessage, [&](QByteArray line) {
        // Counts only the asynchronous reads of the analyser's bands; other traffic on the same
        // connection is ignored.
        if (line.startsWith("asyncget") && isBands(QString::fromUtf8(line))) {
            ++polls;
            mostOutstanding = std::max(mostOutstanding, ++outstanding);
        }
    });
    auto answered = QObject::connect(TCPAdaptor::instance(), &TCPAdaptor::dataAvailable, [&](DataFromDevice data) {
        if (data.poName == QLatin1String("RTA") && data.svName == QLatin1String("AllMeters"))
            outstanding = 0;
    });
    // Every band reported before the analyser publishes its levels; the band's index follows the value.
    std::atomic<bool> feeding{true};
    std::thread feeder([&feeding] {
        double level = -80;
        while (feeding) {
            // Each band gets the level plus its own index. The highest value is therefore band 30
            // at -60 + 30 = -30, still under the -18 dB at which the low zone ends.
            for (int band = 0; band < 31; ++band) {
                std::ostringstream line;
                line << "Preset RTA da_RTApeak p_LevelMeter " << (level + band) << " " << band;
                SharedModelHost::get().tell(line.str());
            }
            // The level changes at each pass, between -80 and -60, so the bands keep moving while
            // they are read.
            level = level == -80 ? -60 : -80;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    ASSERT_TRUE(open(Screens[6]));
    EXPECT_TRUE(waitUntil([] {
        // Band 30 is the last of the 31 counted from zero; a bar with some height there shows that
        // the answer was taken apart to its end.
        const QQuickItem* bar = driver->item("rta.band.30.bar");
        return bar && bar->height() > 0;
    }));
    // Ten reads show that the page goes on asking and does not stop after its first answer.
    EXPECT_TRUE(waitUntil([&] { return polls >= 10; })) << polls;
    EXPECT_LE(mostOutstanding, 1);
    // The reported levels lie below -18 dB: every bar in the low zone.
    const QQuickItem* lowest = driver->item("rta.band.0.bar");
    ASSERT_NE(lowest, nullptr);
    EXPECT_EQ(pixel("rta.band.0.bar", {lowest->width() / 2, lowest->height() - 2}), MeterLow);
    driver->screenshot("analyser");

    driver->sendGuiSignal("HomeButtonPressed");
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
    // Counted only once the home screen is shown. Any further read while the events run on would
    // mean that the analyser's page still polls after it was left.
    const int pollsWhenLeft = polls;
    KstTest::runEvents(500);
    EXPECT_EQ(polls, pollsWhenLeft);
    // The thread uses the flag by reference, and a std::thread must not be destroyed while
    // joinable, so it is told to stop and joined here before the locals go.
    feeding = false;
    feeder.join();
    QObject::disconnect(sent);
    QObject::disconnect(answered);
}

TEST_F(ProcessingScreensTest, TheGateAndAgcScreensOpenOnABuildThatHasThem)
{
    // The default build has neither block, so the processor is given one with an AGC in an input
    // column and a gate in the mid column. The names of the new blocks are not known beforehand
    // and are looked up by class.
    RebuiltProcessor build(SharedModelHost::login,
                           {{"Column_In_Insert2", 0, R"(["In_AGC", 1])"}, {"Column_Mid_Insert", 0, R"(["Mid_Gate", 1])"}});
    ASSERT_TRUE(build.ok());
    const QString agc = build.blockOf("zelAGC");
    const QString gate = build.blockOf("zelGate");
    ASSERT_FALSE(agc.isEmpty());
    ASSERT_FALSE(gate.isEmpty());
    // The home page of the new build.
    driver->sendGuiSignal("HomeButtonPressed");
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
    // These strings keep the names alive for the cells below, which store only pointers to them.
    const std::string agcName = agc.toStdString();
    const std::string gateName = gate.toStdString();
    for (const Cell& cell : {Cell{"AGC", agcName.c_str(), "in 01", 0, "ScreenAGC.qml"},
                             Cell{"GAT", gateName.c_str(), "out 01", 0, "ScreenGate.qml"}}) {
        SCOPED_TRACE(cell.block);
        ASSERT_NO_FATAL_FAILURE(showAndLeave(cell));
    }
    // The gate's depth is infinite by default: its box shows it whole, the widest value of these screens.
    ASSERT_TRUE(KstTest::openFromHome(*driver, gate, "ScreenGate.qml"));
    // The infinity sign is given as text and converted from UTF-8, to match what the field
    // displays.
    EXPECT_TRUE(driver->waitForText("gate.maxattenuation.field.value", QString::fromUtf8("\u221E dB")))
        << driver->property("gate.maxattenuation.field.value", "text").toString().toStdString();
    expectValuesFitTheirBoxes();
}

TEST_F(ProcessingScreensTest, ADraggedEqPointMovesItsBandOnTheProcessor)
{
    set(R"(\\Preset\PEQOut3\SV\Band_1_Gain)", "0");
    ASSERT_TRUE(open({"PEQ", "PEQOut3", "out 21", 2, "Zq8PEQ.qml"}));
    ASSERT_TRUE(driver->waitForVisible("peq.point.1"));
    KstTest::runEvents(300);
    const QPointF point = centreOf("peq.point.1");
    // To the right and up: a higher frequency and a gain above zero. The check of the first
    // character rules out a negative gain, which would mean the vertical axis is reversed.
    drag(point, point + QPointF(40, -80));
    EXPECT_TRUE(waitUntil([] { return read(R"(\\Preset\PEQOut3\SV\Band_1_Gain)") != "0.0dB"; }));
    EXPECT_NE(read(R"(\\Preset\PEQOut3\SV\Band_1_Gain)").left(1), "-");

    // Once the drag's last write is answered and drawn, the point and the
    // curve's peak stand where the readouts say: 20 Hz to 22 kHz across, +-20 dB up and down.
    const QQuickItem* graph = driver->item("peq.graph");
    const QQuickItem* dragged = driver->item("peq.point.1");
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(dragged, nullptr);
    // Frequency runs logarithmically, with 22000 / 20 = 1100 for the whole width, so 20 Hz falls
    // at x = 0. Gain runs linearly about the middle: 0 dB lies at half the height and +10 dB at a
    // quarter of it from the top.
    const auto expected = [graph] {
        const double frequency = readout("peq.frequency.field");
        const double gain = readout("peq.gain.field");
        return QPointF(graph->width() * std::log(frequency / 20) / std::log(1100.0),
                       graph->height() / 2 * (1 - gain / 20));
    };
    const auto drawnAt = [&] {
        return dragged->mapToItem(graph, QPointF(dragged->width() / 2, dragged->height() / 2));
    };
    // The readouts and the graph may each still take a late answer: wait until both stand
    // still together, the point (in the band's colour, its fill just under it and the
    // plot's background well above it) drawn where the readouts say.
    QPointF at;
    QColor shown;
    QColor fill;
    QColor above;
    const bool agrees = waitUntil([&] {
        at = expected();
        const QPointF offset = drawnAt() - at;
        // The positions are compared first, with 2 units of tolerance; pictures of the window are
        // taken only once they agree.
        if (std::abs(offset.x()) > 2 || std::abs(offset.y()) > 2)
            return false;
        shown = pixel("peq.graph", at);
        fill = pixel("peq.graph", at + QPointF(0, 16));
        above = pixel("peq.graph", at - QPointF(0, 30));
        // The point's colour must match exactly. The fill is blended with the plot, so it need
        // only be clearly redder than green, and the background above need only be dark.
        return shown == QColor("#E341B5") && fill.red() > fill.green() + 30 && above.red() < 0x40;
    });
    EXPECT_TRUE(agrees) << "drawn at " << drawnAt().x() << "," << drawnAt().y() << " against " << at.x() << ","
                        << at.y() << "; point " << shown.name().toStdString() << ", under it "
                        << fill.name().toStdString() << ", above it " << above.name().toStdString();
    driver->screenshot("peq-after-drag");
}

TEST_F(ProcessingScreensTest, TheAutomaticEqShowsFourteenBandsInThePalette)
{
    ASSERT_TRUE(open({"AEQ", "AutoEQ4", "out 31", 3, "Zq8AEQ.qml"}));
    ASSERT_TRUE(driver->waitForItem("aeq.band.14"));
    // One band more than expected must not exist, which together with the wait for band 14 fixes
    // the number.
    EXPECT_FALSE(driver->find("aeq.band.15"));
    KstTest::runEvents(300);
    // Listed from band 1 on, so a band's colour is at index band - 1. The dragged point in the PEQ
    // test has the first of these colours, the crossover's sub the sixth.
    const char* const palette[] = {"#E341B5", "#4FA3F7", "#5ED38B", "#F5A623", "#B07CF2", "#F25C54", "#3DD6D0",
                                   "#F2E14C", "#8FD14F", "#FF7FA8", "#7F9CF5", "#D98E4A", "#9AD0EC", "#C3E88D"};
    for (int band = 1; band <= 14; ++band) {
        const QString chip = "aeq.band." + QString::number(band);
        const QQuickItem* item = driver->item(chip);
        ASSERT_NE(item, nullptr) << band;
        EXPECT_EQ(pixel(chip, {item->width() / 2, item->height() - 6}), QColor(palette[band - 1])) << band;
    }
    driver->screenshot("aeq-14-bands");
}

TEST_F(ProcessingScreensTest, AStrokeAcrossTheGraphicEqSetsItsBands)
{
    set(R"(\\Preset\GEQ3\SV\1.0 kHz)", "0");
    ASSERT_TRUE(open({"GEQ", "GEQ3", "in 21", 2, "Zq8GEQ.qml"}));
    ASSERT_TRUE(driver->waitForVisible("geq.stroke"));
    // The stroke sets bands in the drawing mode, so that mode is chosen before the drag.
    ASSERT_TRUE(driver->click("geq.mode.draw"));
    KstTest::runEvents(300);
    const QQuickItem* area = driver->item("geq.stroke");
    // A level line across the upper half, from 10 to 90 percent of the width. With 31 equal
    // columns, band 4 has its centre at 4.5 / 31, about 15 percent, and band 26 at about 85
    // percent, so the bands checked below lie well within the stroke.
    const QPointF from = area->mapToScene(QPointF(area->width() * 0.1, area->height() * 0.25));
    const QPointF to = area->mapToScene(QPointF(area->width() * 0.9, area->height() * 0.25));
    drag(from, to);
    // As soon as the stroke's bars are drawn, before the processor answers
    // the last of them, every knob the stroke passed stands on its bar.
    QQuickItem* graph = driver->item("geq.graph");
    ASSERT_NE(graph, nullptr);
    // The spy has to be in place before the update is requested, or the signal might be missed.
    QSignalSpy repainted(graph, SIGNAL(repainted()));
    graph->update();
    ASSERT_TRUE(repainted.wait(KstTest::EventWaitMs));
    KstTest::runEvents(20);
    const QImage shown = driver->grab();
    const double ratio = driver->window()->effectiveDevicePixelRatio();
    const double row = area->height() * 0.25;
    for (int band = 4; band <= 26; ++band) {
        const QQuickItem* knob = driver->item("geq.knob." + QString::number(band));
        ASSERT_NE(knob, nullptr) << band;
        const QPointF centre = knob->mapToItem(area, QPointF(knob->width() / 2, knob->height() / 2));
        // The knob's own position and the pixel drawn on the stroke's row are checked separately:
        // the first says where the item is, the second that it appears there in the picture.
        EXPECT_NEAR(centre.y(), row, 3.0) << band;
        const QPoint at = (area->mapToScene(QPointF(centre.x(), row)) * ratio).toPoint();
        EXPECT_EQ(shown.pixelColor(at), QColor(Qt::white)) << band;
    }
    // Only now is the processor asked, since the checks above are about the drawing ahead of its
    // answer.
    EXPECT_TRUE(waitUntil([] { return read(R"(\\Preset\GEQ3\SV\1.0 kHz)") != "0.0dB"; }));
    driver->screenshot("geq-after-stroke");
}

TEST_F(ProcessingScreensTest, AGraphicEqKnobDraggedUpRaisesItsBandOnTheProcessor)
{
    set(R"(\\Preset\GEQ2\SV\1.0 kHz)", "0");
    set(R"(\\Preset\GEQ2\SV\800 Hz)", "0");
    ASSERT_TRUE(KstTest::openFromHome(*driver, QStringLiteral("GEQ2"), QStringLiteral("Zq8GEQ.qml")));
    // The knobs take their places once the graph has drawn the bands.
    ASSERT_TRUE(waitUntil([] {
        const QObject* graph = driver->find("geq.graph");
        return graph && graph->property("controlPoints").toList().size() == 31;
    }));
    KstTest::runEvents(300);
    // Knobs are counted from zero, from 20 Hz up: 1 kHz is 17 and its lower neighbour, 800 Hz, is
    // 16. The neighbour was set to 0 as well, to show that the drag leaves it alone.
    const QPointF knob = centreOf("geq.knob.17");
    drag(knob, knob - QPointF(0, 80));
    ASSERT_TRUE(waitUntil([] { return read(R"(\\Preset\GEQ2\SV\1.0 kHz)") != "0.0dB"; }));
    QString gain = read(R"(\\Preset\GEQ2\SV\1.0 kHz)");
    // remove() changes the string in place, so the unit is gone before the conversion; the message
    // then shows the bare number.
    EXPECT_GT(gain.remove(QStringLiteral("dB")).toDouble(), 1.0) << gain.toStdString();
    EXPECT_EQ(read(R"(\\Preset\GEQ2\SV\800 Hz)"), "0.0dB");

    // Back on its bar: the knob rides the bar's top, the bar's colour just under the knob.
    const QQuickItem* graph = driver->item("geq.graph");
    const QQuickItem* moved = driver->item("geq.knob.17");
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(moved, nullptr);
    const auto onGraph = [&] { return moved->mapToItem(graph, QPointF(moved->width() / 2, moved->height() / 2)); };
    // The drag went up by 80. Waiting until the knob is at least 40 above the middle allows for
    // the time the answer needs to come back and be drawn.
    ASSERT_TRUE(waitUntil([&] { return onGraph().y() < graph->height() / 2 - 40; })) << onGraph().y();
    KstTest::runEvents(200);
    const double column = graph->width() / 31;
    // The centre of column 17 counted from zero: on a graph 620 wide a column is 20, which gives
    // 350.
    EXPECT_NEAR(onGraph().x(), column * 17.5, 2.0);
    // The probe lies half the knob's height below its centre, on the bar. The bar's colour depends
    // on the band: for 17 the green part is 25 + 7 * 17 = 144.
    EXPECT_EQ(pixel("geq.graph", onGraph() + QPointF(0, moved->height() / 2)), QColor(255, 25 + 7 * 17, 0));
    // Each frequency label stands over the knob of its band.
    for (const auto& [hz, band] : {std::pair{20, 0}, std::pair{1000, 17}, std::pair{20000, 30}}) {
        const QQuickItem* label = driver->item("geq.graphFrame.frequency." + QString::number(hz));
        const QQuickItem* knob = driver->item("geq.knob." + QString::number(band));
        ASSERT_NE(label, nullptr) << hz;
        ASSERT_NE(knob, nullptr) << hz;
        EXPECT_NEAR(label->mapToScene(QPointF(label->width() / 2, 0)).x(),
                    knob->mapToScene(QPointF(knob->width() / 2, 0)).x(), 1.0)
            << hz;
    }
    driver->screenshot("geq-after-knob-drag");
}

TEST_F(ProcessingScreensTest, ACrossoverSlopeTypeChosenReachesTheProcessor)
{
    set(R"(\\Preset\CrossoverIIR3\SV\Band_1_HPType)", "LR 48");
    set(R"(\\Preset\CrossoverIIR3\SV\Band_1_LPType)", "BW 12");
    ASSERT_TRUE(open({"Crossover", "CrossoverIIR3", "out 21", 2, "CrossOver.qml"}));
    ASSERT_TRUE(waitUntil([] { return driver->property("crossover.hptype", "value").toString() == "LR 48"; }));
    QObject* box = driver->find("crossover.hptype.box");
    ASSERT_NE(box, nullptr);
    // The choice is found by its text, so the test does not depend on the order of the list. A
    // missing entry stops the test with the list in the message.
    const QStringList types = box->property("model").toStringList();
    const int chosen = types.indexOf("BW 12");
    ASSERT_GE(chosen, 0) << types.join(", ").toStdString();
    // What a choice in the box's list does; the box marks the choice once the processor holds it.
    QMetaObject::invokeMethod(box, "activated", Q_ARG(int, chosen));
    EXPECT_TRUE(waitUntil([] { return read(R"(\\Preset\CrossoverIIR3\SV\Band_1_HPType)") == "BW 12"; }));
    // Raising the signal does not itself move currentIndex, so a matching index shows that the
    // processor's value has come back to the box.
    EXPECT_TRUE(waitUntil([&] { return box->property("currentIndex").toInt() == chosen; }));

    // A click opens the list in the window, over the page; its last entry is chosen.
    ASSERT_TRUE(driver->clickWhenReady("crossover.lptype.box"));
    ASSERT_TRUE(driver->waitForProperty("crossover.lptype", "opened", true));
    const QQuickItem* panel = driver->item("crossover.lptype.panel");
    ASSERT_NE(panel, nullptr);
    // The panel is measured in scene coordinates and has to lie fully inside the window, or some
    // entries would be out of the user's reach.
    const QRectF area = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
    EXPECT_TRUE(QRectF(0, 0, driver->window()->width(), driver->window()->height()).contains(area))
        << area.top() << " to " << area.bottom();
    KstTest::runEvents(500);
    driver->screenshot("crossover-slope-list");
    // The row is taken from the high-pass box's list, as both boxes are taken to offer the same
    // types.
    const int last = types.size() - 1;
    // A list view creates rows only near its visible part, so the last one is brought into view
    // before it is clicked.
    ASSERT_TRUE(driver->showRow("crossover.lptype.list", last));
    ASSERT_TRUE(driver->clickWhenReady("crossover.lptype.row." + QString::number(last)));
    EXPECT_TRUE(waitUntil([&] { return read(R"(\\Preset\CrossoverIIR3\SV\Band_1_LPType)") == types.last(); }))
        << read(R"(\\Preset\CrossoverIIR3\SV\Band_1_LPType)").toStdString();
    // Choosing an entry has to close the list as well.
    EXPECT_FALSE(driver->property("crossover.lptype", "opened").toBool());
}

TEST_F(ProcessingScreensTest, ATwoWayCrossoverNamesItsBands)
{
    RebuiltProcessor build(SharedModelHost::login, {{"Column_Out_Crossover", -1, TwoWayCrossoverColumn}});
    ASSERT_TRUE(build.ok());
    const QString twoWay = build.blockWith(".type", "IIR Mono 2-Way");
    ASSERT_FALSE(twoWay.isEmpty());
    driver->sendGuiSignal("HomeButtonPressed");
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
    const std::string name = twoWay.toStdString();
    ASSERT_TRUE(open({"Crossover", name.c_str(), "out 02", 0, "CrossOver.qml"}));
    ASSERT_TRUE(driver->waitForItem("crossover.band.2"));
    EXPECT_FALSE(driver->find("crossover.band.3"));
    EXPECT_TRUE(bindingsAnswered());
    QStringList names;
    for (const char* chip : {"crossover.band.1", "crossover.band.2"}) {
        // The label is found as whichever child has a text. A child without that property gives an
        // empty string and is skipped.
        for (const QQuickItem* child : driver->item(chip)->childItems()) {
            if (!child->property("text").toString().isEmpty())
                names << child->property("text").toString();
        }
    }
    // The order matters: band 1 is the high one.
    EXPECT_EQ(names, (QStringList{"HIGH", "LOW"}));
    KstTest::runEvents(300);
    driver->screenshot("crossover-two-way");
    driver->sendGuiSignal("HomeButtonPressed");
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
}


// What the user does to a readout, and what the processor then holds.
struct Readout
{
    // Also decides when the row runs: rows without a class on the default build, the others after
    // the rebuild, with the block's name looked up by this class.
    const char* blockClass;  // the block's class when the default build has none, else empty
    Cell cell;
    const char* sv;
    // What the user does; none: the value is set from a console.
    std::function<void()> act;
    // Used only when act holds no function.
    const char* value;
    const char* processorText;
    const char* shownItem;   // the readout (its "text")
    const char* shown;
};

// A press held on the named item until the processor's text of the state variable reads the text.
void holdUntil(MainWindowDriver& driver, const QString& item, const std::function<bool()>& reached)
{
    const QQuickItem* target = driver.item(item);
    ASSERT_NE(target, nullptr) << item.toStdString();
    const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    QTest::mousePress(driver.window(), Qt::LeftButton, Qt::NoModifier, at);
    // The outcome is kept and checked after the release, so a wait that fails does not leave the
    // button pressed for what follows.
    const bool done = waitUntil(reached);
    // Held on at the limit: steps the processor does not take.
    KstTest::runEvents(400);
    QTest::mouseRelease(driver.window(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(done);
}

TEST_F(ProcessingScreensTest, EachReadoutShowsWhatTheProcessorHolds)
{
    // Captures the pointers by value; they are string literals in the table, so they stay valid
    // until the action runs.
    const auto setTo = [](const char* block, const char* sv, const char* value) {
        return [=] { set(std::string("\\\\Preset\\") + block + "\\SV\\" + sv, value); };
    };
    const auto typeIn = [](const char* entry, const char* text) {
        return [=] {
            ASSERT_TRUE(driver->typeText(entry, text));
            driver->pressKey(Qt::Key_Return);
        };
    };
    // The order counts. The refused entry "abc" expects the 1000 ms left by the row before it. In
    // the first two rows a frequency just outside the range, 15.9 or 20100, turns the filter off,
    // which both the processor and the field give as "Out".
    const Readout readouts[] = {
        {"", {"Crossover", "CrossoverIIR2", "out 11", 1, "CrossOver.qml"}, "Band_1_HPFrequency",
         setTo("CrossoverIIR2", "Band_1_HPFrequency", "15.9"), "", "Out", "crossover.hpfrequency.field.value", "Out"},
        {"", {"Crossover", "CrossoverIIR2", "out 11", 1, "CrossOver.qml"}, "Band_1_LPFrequency",
         setTo("CrossoverIIR2", "Band_1_LPFrequency", "20100"), "", "Out", "crossover.lpfrequency.field.value", "Out"},
        // Clamped to the longest delay, shown so in the field just typed in.
        {"", {"DLY", "DelayOut2", "out 11", 1, "ScreenDelay.qml"}, "Amount", typeIn("delay.typed.ms.entry", "99999"),
         "", "1000ms/1127ft/343m", "delay.typed.ms.entry", "1000"},
        // Refused: the field goes back to the processor's text.
        {"", {"DLY", "DelayOut2", "out 11", 1, "ScreenDelay.qml"}, "Amount",
         [&typeIn] {
             typeIn("delay.typed.ms.entry", "abc")();
             EXPECT_TRUE(driver->waitForProperty("delay.typed.ms", "refused", true));
         },
         "", "1000ms/1127ft/343m", "delay.typed.ms.entry", "1000"},
        // "+" held to the limit, then one "-".
        {"", {"PEQ", "PEQOut2", "out 11", 1, "Zq8PEQ.qml"}, "Band_1_Gain",
         [] {
             set(R"(\\Preset\PEQOut2\SV\Band_1_Gain)", "19.5");
             // The starting value has to be on the screen before the button is held, or the steps
             // would begin from an older one.
             ASSERT_TRUE(driver->waitForText("peq.gain.field.value", "19.5 dB"));
             ASSERT_NO_FATAL_FAILURE(holdUntil(*driver, "peq.gain.field.up", [] {
                 return read(R"(\\Preset\PEQOut2\SV\Band_1_Gain)") == "20.0dB";
             }));
             EXPECT_TRUE(driver->waitForText("peq.gain.field.value", "20.0 dB"));
             driver->screenshot("readout-peq-gain-held");
             // One step down from 20.0 gives 19.9. Were the refused steps at the limit counted, a
             // single step down would not show this value.
             ASSERT_TRUE(driver->click("peq.gain.field.down"));
         },
         "", "19.9dB", "peq.gain.field.value", "19.9 dB"},
        {"", {"CMP", "CompressorMid2", "out 11", 1, "Zq8Compressor.qml"}, "OverEasy",
         setTo("CompressorMid2", "OverEasy", "Off"), "", "Off", "compressor.overeasy.field.value", "Off"},
        {"zelGate", {"GAT", "", "out 01", 0, "ScreenGate.qml"}, "Ratio", {}, "2.2", "1:2.2", "gate.ratio.field.value", "1:2.2"},
        {"zelAGC", {"AGC", "", "in 01", 0, "ScreenAGC.qml"}, "Release", {}, "3", "3.0dB/s", "agc.release.field.value", "3.0 dB/s"},
    };
    const auto check = [](const Readout& r, const std::string& block, int row) {
        SCOPED_TRACE(block + " " + r.sv);
        Cell cell = r.cell;
        // The copied cell points into the caller's string, which lasts for the whole call. For
        // blocks looked up by class it replaces the empty name in the table.
        cell.block = block.c_str();
        ASSERT_TRUE(open(cell));
        KstTest::runEvents(300);
        // The page is already open at this point, so the readout has to follow a change and not
        // merely show what it loaded.
        if (r.act) {
            ASSERT_NO_FATAL_FAILURE(r.act());
        } else {
            set("\\\\Preset\\" + block + "\\SV\\" + r.sv, r.value);
        }
        const std::string path = "\\\\Preset\\" + block + "\\SV\\" + r.sv;
        EXPECT_TRUE(waitUntil([&] { return read(path) == QLatin1String(r.processorText); })) << read(path).toStdString();
        EXPECT_TRUE(driver->waitForText(QLatin1String(r.shownItem), QString::fromUtf8(r.shown)))
            << driver->property(r.shownItem, "text").toString().toStdString();
        // The graphs paint a frame after their values arrive.
        KstTest::runEvents(500);
        // The row number keeps the picture names distinct: two rows share the block DelayOut2 and
        // the variable Amount.
        driver->screenshot(
            QStringLiteral("readout-%1-%2-%3").arg(row).arg(QString::fromStdString(block), QLatin1String(r.sv)));
        driver->sendGuiSignal("HomeButtonPressed");
        ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
    };
    int row = 0;
    for (const Readout& r : readouts) {
        if (!*r.blockClass) {
            ASSERT_NO_FATAL_FAILURE(check(r, r.cell.block, row));
        }
        // Counted for skipped rows too, so the number is the row's place in the table in both
        // passes.
        ++row;
    }
    // The rebuild comes once, after all rows for the default build have run, as it replaces the
    // configuration under them.
    RebuiltProcessor build(SharedModelHost::login,
                           {{"Column_In_Insert2", 0, R"(["In_AGC", 1])"}, {"Column_Mid_Insert", 0, R"(["Mid_Gate", 1])"}});
    ASSERT_TRUE(build.ok());
    driver->sendGuiSignal("HomeButtonPressed");
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
    row = 0;
    for (const Readout& r : readouts) {
        if (*r.blockClass) {
            ASSERT_NO_FATAL_FAILURE(check(r, build.blockOf(QLatin1String(r.blockClass)).toStdString(), row));
        }
        ++row;
    }
}

TEST_F(ProcessingScreensTest, TheAnalysersPageNamesNoChannel)
{
    // A channel code is passed on purpose; the header has to stay without a channel even when the
    // data store holds one.
    ASSERT_TRUE(open({"RTA", "RTA", "rta 01", 0, "ScreenRTA.qml"}));
    KstTest::runEvents(200);
    EXPECT_FALSE(driver->property("rta.channel", "visible").toBool())
        << driver->property("rta.channel", "text").toString().toStdString();
    driver->screenshot("analyser-no-channel");
}

// The generator's input is the mixers' last: no strip of it.
TEST_F(ProcessingScreensTest, TheMixersOfferEveryInputButTheSignalGenerators)
{
    for (const Cell& cell : {Screens[4], Screens[5]}) {
        SCOPED_TRACE(cell.block);
        // A missing attribute turns into 0 along this chain, and the next assertion then stops the
        // test.
        const int inputs =
            configuration().value(QLatin1String(cell.block)).toObject().value("Attributes").toObject().value("NumInputs").toInt();
        ASSERT_GT(inputs, 1);
        ASSERT_TRUE(open(cell));
        ASSERT_TRUE(driver->waitForItem("mixer.strip.0"));
        KstTest::runEvents(300);
        QStringList shown;
        for (const QString& strip : driver->objectNames("mixer.fader.")) {
            // Two dots mark the fader itself, as in "mixer.fader.1"; its parts, such as
            // "mixer.fader.1.thumb", have three.
            if (strip.count('.') == 2)
                shown << driver->property(strip, "svName").toString();
        }
        QStringList offered;
        // Runs up to, but not including, the last input: with NumInputs at 4 the strips are for
        // inputs 1, 2 and 3. The comparison covers their order as well as their number.
        for (int input = 1; input < inputs; ++input)
            offered << QStringLiteral("Output_1_Input_%1_Gain").arg(input);
        EXPECT_EQ(shown, offered);
        driver->screenshot(QStringLiteral("mixer-strips-%1").arg(QLatin1String(cell.block)));
        driver->sendGuiSignal("HomeButtonPressed");
        ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
    }
}

// The sub's curve in the sub's colour, as its chip: the sixth of the band palette.
TEST_F(ProcessingScreensTest, ACrossoversSubIsDrawnInItsBandColour)
{
    RebuiltProcessor build(SharedModelHost::login,
                           {{"Column_Out_Crossover", -1,
                             R"([["Out_CrossoverIIR", "Mono Fullrange with Mono Sub"], ["Out_CrossoverIIR", "Mono Fullrange"],
                                 ["Out_CrossoverIIR", "Mono Fullrange"], ["Out_CrossoverIIR", "Mono Fullrange"],
                                 ["Out_CrossoverIIR", "Mono Fullrange"]])"}});
    ASSERT_TRUE(build.ok());
    // The build has several crossovers in the column, so the block is picked by its type, the one
    // with a sub.
    const QString block = build.blockWith(".type", "IIR Mono Fullrange with Mono Sub");
    ASSERT_FALSE(block.isEmpty());
    const std::string name = block.toStdString();
    // The main from 1 kHz, the sub up to 100 Hz: at 30 Hz only the sub is heard.
    set("\\\\Preset\\" + name + "\\SV\\Band_1_HPFrequency", "1000");
    set("\\\\Preset\\" + name + "\\SV\\Sub_LPFrequency", "100");
    driver->sendGuiSignal("HomeButtonPressed");
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
    ASSERT_TRUE(open({"Crossover", name.c_str(), "out 02", 0, "CrossOver.qml"}));
    ASSERT_TRUE(driver->waitForItem("crossover.band.2"));
    QQuickItem* graph = driver->item("crossover.graph");
    ASSERT_NE(graph, nullptr);
    QSignalSpy repainted(graph, SIGNAL(repainted()));
    // The curve is drawn after the page's items exist, so the probes wait for a repaint of the
    // graph.
    ASSERT_TRUE(repainted.wait(KstTest::EventWaitMs));
    KstTest::runEvents(300);
    const QColor sub("#F25C54");
    const QQuickItem* chip = driver->item("crossover.band.2");
    EXPECT_EQ(pixel("crossover.band.2", {chip->width() / 2, chip->height() - 6}), sub);
    // Down the graph at 30 Hz (16 Hz to 20 kHz across), the sub's fill over the plot.
    const double x = graph->width() * std::log10(30.0 / 16) / 3.09691;
    bool found = false;
    QColor seen;
    // The fill's height is not known, so the column is searched from the bottom upwards in steps
    // of 4 until the colour turns up.
    for (double y = graph->height() - 4; y > 0 && !found; y -= 4) {
        seen = pixel("crossover.graph", {x, y});
        // The fill is blended with the plot, so its hue is compared and not the exact colour. The
        // saturation test is needed too: Qt gives greys a hue of -1, which is within 6 of the
        // sub's hue of 3.
        found = seen.hsvSaturation() > 80 && std::abs(seen.hsvHue() - sub.hsvHue()) <= 6;
    }
    EXPECT_TRUE(found) << seen.name().toStdString();
    driver->screenshot("crossover-sub-colour");
    driver->sendGuiSignal("HomeButtonPressed");
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
}

} // namespace
