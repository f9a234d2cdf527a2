// The controls' components on a page of their own, bound to the model host's
// objects and drawn in a real window: what they show of the processor's
// values, checked by pixel, and their look once the link is lost.

#include "appsupport/ClientSandbox.h"
#include "appsupport/ColourContrast.h"
#include "appsupport/EventWait.h"
#include "appsupport/HostLogin.h"
#include "appsupport/MainWindowDriver.h"
#include "appsupport/ReachCheck.h"
#include "appsupport/SharedModelHost.h"
#include "controls/Zq8Slider.h"
#include "link/TCPAdaptor.h"
#include "startup/QmlTypeRegistration.h"
#include "support/SensorFeeder.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using KstTest::SharedModelHost;
using KstTest::waitUntil;

// Each test writes starting values to the model host over a console login of its own, loads a QML
// text into a fresh window, and waits until the bound controls report those values back through
// the client's link. Only then does it read pixels, click or press keys. SetUp brings the link up
// before a page is shown, and showPage has to succeed before item, property, pixel or screenshot
// is called, since they work on its window. The link and the sandbox live on from test to test,
// while the QML engine and the window belong to a single test. Values set on the host also outlast
// a test, so the tests set the ones whose exact content they check.
const QColor MeterMid("#F2C12E");
// Both colours are compared for equality, with no tolerance, so a new shade in the meter or the
// lamp fails the first test until it is entered here too.
const QColor Clip("#FF2D2D");

// Relative imports resolve against the views' folder of the resources.
const QUrl PageUrl(QStringLiteral("qrc:/qml/ControlComponentsTestPage.qml"));
// The tests find the controls by objectName, and poName with svName picks the value each one is
// bound to. Parts such as "controls.meter.bar" are not named here; the tests expect the component
// to build them from its own objectName.
const QByteArray Page = R"(
import QtQuick 2.15
import QtQuick.Window 2.15
import "."
import "components"

Window {
    width: 900
    height: 420
    visible: true
    color: Theme.bg

    Row {
        x: Theme.margin
        y: Theme.margin
        spacing: 2 * Theme.margin

        Column {
            spacing: Theme.spacing
            SvToggle { objectName: "controls.toggle"; poName: "Limiter4"; svName: "Limiter"; text: "Limiter" }
            SvSlider { objectName: "controls.slider"; poName: "ZoneGains"; svName: "Channel_4_Gain" }
            NudgeField {
                objectName: "controls.nudge"; poName: "PEQOut4"; svName: "Band_1_Frequency"
                poClass: "EQ"; svClass: "Frequency"; unit: "Hz"
            }
            SvLabel { objectName: "controls.label"; poName: "DelayOut4"; svName: "Amount"; caption: "Delay" }
            SvTextField { objectName: "controls.field"; poName: "DelayOut4"; svName: "Amount"; unit: "ft" }
            SvCombo { objectName: "controls.combo"; poName: "CrossoverIIR4"; svName: "Band_1_HPType" }
            Segmented { objectName: "controls.segmented"; poName: "RTA"; svName: "Rate"; choices: ["Slow", "Fast"] }
            ValueText { objectName: "controls.value"; poName: "PEQOut4"; svName: "Band_1_Gain"; unit: " dB" }
        }
        LevelMeter { objectName: "controls.meter"; poName: "MidMeters"; svName: "Channel_4_Level" }
        StatusLed { objectName: "controls.led"; poName: "MidMeters"; svName: "Channel_4_Clip"; caption: "CLIP" }
        GainFader { objectName: "controls.fader"; poName: "OutputGains"; svName: "Channel_4_Gain" }
    }
}
)";

// A dial on a state variable with a list of two texts.
const QByteArray DialPage = R"(
import QtQuick 2.15
import QtQuick.Window 2.15
import "."
import "components"

Window {
    width: 300
    height: 300
    visible: true
    color: Theme.bg

    LevelDial { objectName: "controls.dial"; x: 30; y: 30; width: 240; height: 240; poName: "RTA"; svName: "Rate" }
}
)";

// A ratio slider alone, its track long enough for every notch to be hit.
const QByteArray RatioPage = R"(
import QtQuick 2.15
import QtQuick.Window 2.15
import "."
import "components"

Window {
    width: 900
    height: 120
    visible: true
    color: Theme.bg
    SvSlider {
        objectName: "controls.ratio"; x: Theme.margin; y: Theme.margin; width: 860
        poName: "CompressorMid4"; svName: "Ratio"; ratioSlider: true
    }
}
)";

// A drop-down near the bottom of a window too low for its whole list, and a
// control on each side of it in the keys' order, both under the open list.
const QByteArray DropDownPage = R"(
import QtQuick 2.15
import QtQuick.Window 2.15
import "."
import "components"

Window {
    width: 480
    height: 360
    visible: true
    color: Theme.bg
    Rectangle {
        objectName: "controls.before"; x: Theme.margin; y: Theme.margin; width: 200; height: 44
        color: Theme.surfaceHigh
        activeFocusOnTab: true
        property int activated: 0
        Keys.onReturnPressed: ++activated
    }
    SvCombo {
        objectName: "controls.dropDown"; x: Theme.margin; y: 360 - Theme.margin - height; width: 200
        poName: "CrossoverIIR4"; svName: "Band_1_LPType"
    }
    Rectangle {
        objectName: "controls.after"; x: Theme.margin; y: 120; width: 200; height: 44
        color: Theme.surfaceHigh
        activeFocusOnTab: true
        property int activated: 0
        Keys.onReturnPressed: ++activated
    }
}
)";

// These are the controls of Page, whose opacity, enabled state and link the first test checks one
// after another. A control added to Page is covered by those checks only once its name stands here
// as well.
const char* const Components[] = {"controls.toggle", "controls.slider",    "controls.nudge", "controls.label",
                                  "controls.field",  "controls.combo",     "controls.segmented",
                                  "controls.value",  "controls.meter",     "controls.led",   "controls.fader"};

class ControlComponentsTest : public ::testing::Test
{
protected:
    // The work done here serves the whole suite; logging in is left to SetUp, because the first
    // test ends the link and a later one may have to restore it.
    static void SetUpTestSuite()
    {
        sandbox = std::make_unique<KstTest::ClientSandbox>();
        // A local static is initialised on the first pass only, so the types are registered once
        // per process even when the suite is set up again, as with a repeated run.
        static const bool registered = [] {
            registerQmlTypes();
            return true;
        }();
        (void)registered;
    }
    // The order matters: the link is told to go down, its two flags are waited for, and only then
    // is the sandbox it ran in taken away.
    static void TearDownTestSuite()
    {
        TCPAdaptor::instance()->doDisconnect();
        // Both flags have to clear, since connected and ready are separate states of the link. A
        // wait that runs out does not fail the suite; the sandbox is released either way.
        waitUntil([] { return !TCPAdaptor::instance()->isConnected() && !TCPAdaptor::instance()->isReady(); });
        sandbox.reset();
    }

    void SetUp() override
    {
        // The adaptor is one instance for the process, so a link left up by the previous test is
        // used again. A failed login is a fatal failure in SetUp, and the test body is then not
        // run.
        if (!TCPAdaptor::instance()->isReady()) {
            ASSERT_TRUE(KstTest::logInToSharedHost(*TCPAdaptor::instance()));
        }
    }

    // The page in a window of its own.
    ::testing::AssertionResult showPage(const QByteArray& page = Page)
    {
        QQmlComponent component(&engine);
        component.setData(page, PageUrl);
        // The caller owns what create returns, hence the unique_ptr. The cast gives null both when
        // the text does not compile and when its root is not a window; the component's own error
        // text then becomes the failure message.
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        if (!window)
            return ::testing::AssertionFailure() << component.errorString().toStdString();
        // Creating the window does not yet put it on the screen. Clicks, keys and grabs need it
        // exposed, so the page counts as shown only from here.
        if (!QTest::qWaitForWindowExposed(window.get()))
            return ::testing::AssertionFailure() << "the window was not shown";
        return ::testing::AssertionSuccess();
    }
    QQuickItem* item(const char* objectName) const
    {
        // The QObject tree is searched first and the tree of visual items second. The result is
        // null if neither holds the name, so tests that use the item itself assert on it first.
        if (QQuickItem* found = window->findChild<QQuickItem*>(objectName))
            return found;
        // A list's rows hang only in the tree of items.
        return KstTest::findItem(window->contentItem(), QLatin1String(objectName));
    }
    QVariant property(const char* objectName, const char* name) const
    {
        // A missing item gives an invalid QVariant, which reads as false, 0 or an empty text. A
        // wait for a property to become false would therefore also end for a misspelt name, so
        // such a wait needs a check of a true or non-zero value beside it.
        QQuickItem* found = item(objectName);
        return found ? found->property(name) : QVariant();
    }
    // The colour drawn at a point of the item.
    QColor pixel(const char* objectName, const QPointF& point) const
    {
        QQuickItem* found = item(objectName);
        // The invalid colour returned here equals none of the expected ones, so a missing item
        // fails the comparison instead of crashing.
        if (!found)
            return QColor();
        const QImage image = window->grabWindow();
        // The grabbed image is in device pixels while items are measured in logical ones. At a
        // ratio of 2, a scene point (10, 20) is read at (20, 40).
        const QPointF at = found->mapToScene(point) * window->devicePixelRatio();
        return image.pixelColor(at.toPoint());
    }
    void screenshot(const QString& name) const
    {
        const QString folder = KstTest::MainWindowDriver::screenshotFolder();
        // Saving an image does not create folders, so the path is made first; this does nothing
        // when it already exists.
        QDir().mkpath(folder);
        window->grabWindow().save(folder + "/" + name + ".png", "PNG");
    }

    static void set(const std::string& path, const std::string& value)
    {
        // A login separate from the client's link, so the client learns of the change only through
        // what the processor sends it. Path and value are quoted, giving for example: set
        // "\\Preset\RTA\SV\Rate" "Slow".
        auto console = SharedModelHost::login();
        console->send("set \"" + path + "\" \"" + value + "\"\r\n");
        // Reading a line back holds the test until the host has answered, so consecutive calls
        // take effect in the order they are written.
        console->readLine();
    }

    static inline std::unique_ptr<KstTest::ClientSandbox> sandbox;
    // Declared before the window on purpose: members are destroyed in reverse order, so the window
    // and its QML objects go while their engine still exists.
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
};

// The page stays open through all three stages: linked, link lost, linked again. The controls thus
// have to follow the link by themselves, without being created anew.
TEST_F(ControlComponentsTest, TheComponentsShowTheProcessorsValuesAndGoFadedWhenTheLinkIsLost)
{
    set(R"(\\Preset\Limiter4\SV\Limiter)", "On");
    set(R"(\\Preset\ZoneGains\SV\Channel_4_Gain\%)", "75");
    set(R"(\\Preset\OutputGains\SV\Channel_4_Gain)", "0");
    // Held by pointer rather than as a plain local because both feeders have to end in the middle
    // of the test, ahead of the host's restart.
    auto level = std::make_unique<KstTest::SensorFeeder>(
        SharedModelHost::get(), std::vector<std::string>{"MidMeters Channel_4_da_Level p_Level"},
        std::vector<double>{-12}, 10);
    auto clip = std::make_unique<KstTest::SensorFeeder>(
        SharedModelHost::get(), std::vector<std::string>{"MidMeters Channel_4_da_ClipMeter p_Level"},
        std::vector<double>{0}, 10);
    ASSERT_TRUE(showPage());

    EXPECT_TRUE(waitUntil([&] { return property("controls.toggle", "on").toBool(); }));
    // The value was set under the "\%" path, so the 75 written there is the very number expected
    // as the slider's position.
    EXPECT_TRUE(waitUntil([&] { return property("controls.slider", "position").toDouble() == 75; }));
    // -12 dB on the output meters' scale.
    EXPECT_TRUE(waitUntil([&] { return std::abs(property("controls.meter", "position").toDouble() - 64.704) < 1e-3; }));
    EXPECT_TRUE(waitUntil([&] { return property("controls.led", "lit").toBool(); }));
    // 0 dB on the gain scale.
    EXPECT_TRUE(waitUntil([&] { return std::abs(property("controls.fader", "shown").toDouble() - 85) < 1e-6; }));
    // The test sets no delay and no filter type of its own, so for the field it checks only the
    // unit at the end of the text, and for the combo below only that some text has arrived.
    EXPECT_TRUE(waitUntil([&] { return property("controls.field", "value").toString().endsWith("ft"); }));
    EXPECT_TRUE(waitUntil([&] { return !property("controls.combo", "value").toString().isEmpty(); }));
    // The waits above look at properties, not at the screen. This gives the drawing time to catch
    // up before pixels are read.
    KstTest::runEvents(100);

    QQuickItem* bar = item("controls.meter.bar");
    ASSERT_NE(bar, nullptr);
    // The bar fills from the bottom, so a level of 64.704 % has its upper edge 35.296 % of the
    // height below the top: about 70.6 on a bar 200 high. The pixel taken 2 below that edge is
    // just inside the filled part.
    const double barTop = bar->height() * (1 - 64.704 / 100);
    EXPECT_EQ(pixel("controls.meter.bar", {bar->width() / 2, barTop + 2}), MeterMid);
    QQuickItem* lamp = item("controls.led.lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(pixel("controls.led.lamp", {lamp->width() / 2, lamp->height() / 2}), Clip);
    // Full opacity while linked is the baseline; without it, the 0.4 found later would not show
    // that losing the link caused the fade.
    for (const char* name : Components)
        EXPECT_EQ(property(name, "opacity").toDouble(), 1.0) << name;
    screenshot("linked");

    // The feeders write to the host that goes.
    level.reset();
    clip.reset();
    // Restarting the host is what breaks the link: the client does not disconnect by itself here
    // and has to notice the loss.
    SharedModelHost::restart();
    for (const char* name : Components)
        EXPECT_TRUE(waitUntil([&] { return !property(name, "linked").toBool(); })) << name;
    // These reads do not wait, so opacity and enabled must already have followed "linked". A fade
    // animated over some time could be caught here at a value between 1 and 0.4.
    for (const char* name : Components) {
        EXPECT_DOUBLE_EQ(property(name, "opacity").toDouble(), 0.4) << name;
        EXPECT_FALSE(property(name, "enabled").toBool()) << name;
    }
    screenshot("link-down");

    // The next login brings them back.
    ASSERT_TRUE(KstTest::logInToSharedHost(*TCPAdaptor::instance()));
    for (const char* name : Components)
        EXPECT_TRUE(waitUntil([&] { return property(name, "linked").toBool(); })) << name;
}

TEST_F(ControlComponentsTest, AStepDialShowsTheProcessorsTextByItsKnobAndArc)
{
    set(R"(\\Preset\RTA\SV\Rate)", "Slow");
    ASSERT_TRUE(showPage(DialPage));
    QQuickItem* dial = item("controls.dial");
    ASSERT_NE(dial, nullptr);
    const QColor accent("#2D9CDB");
    const QColor track("#2C2C2C");
    // A place on the dial's circle, clockwise from straight up.
    const auto onCircle = [dial](double degrees) {
        // The circle lies 8 inside the item's edge, which gives a radius of 112 on the dial's
        // width of 240. The points below hit knob and arc only while the dial draws them at this
        // radius.
        const double r = dial->width() / 2 - 8;
        // Screen angles start at the right and, with y growing downwards, run clockwise, so 90 is
        // taken off to start from straight up. For 0 degrees the sine is -1 and the point is (120,
        // 8), the top of the dial.
        const double a = (degrees - 90) * M_PI / 180;
        return QPointF(dial->width() / 2 + r * std::cos(a), dial->height() / 2 + r * std::sin(a));
    };
    // Up to 24 per channel is allowed, because smoothed edges mix the arc's colour with what lies
    // behind it.
    const auto near = [](const QColor& colour, const QColor& expected) {
        return std::abs(colour.red() - expected.red()) <= 24 && std::abs(colour.green() - expected.green()) <= 24 &&
               std::abs(colour.blue() - expected.blue()) <= 24;
    };
    // Two texts: the first in the middle of the travel's first half (-67.5
    // degrees), the second in the middle of its second half; the arc runs
    // from the start at -135 degrees to the knob.
    const struct
    {
        const char* text;
        double knob;
    } steps[] = {{"Slow", -67.5}, {"Fast", 67.5}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text);
        set(R"(\\Preset\RTA\SV\Rate)", step.text);
        // The travel is 270 degrees and "shown" is a percentage of it: for "Slow" (-67.5 + 135) *
        // 100 / 270 = 25, for "Fast" 75.
        ASSERT_TRUE(waitUntil([&] {
            return std::abs(property("controls.dial", "shown").toDouble() - (step.knob + 135) * 100 / 270) < 1e-6;
        })) << property("controls.dial", "shown").toDouble();
        QImage shown;
        // Reads from whatever picture "shown" holds at the moment of the call, so a grab has to
        // come first.
        const auto at = [&](double degrees) {
            return shown.pixelColor((dial->mapToScene(onCircle(degrees)) * window->devicePixelRatio()).toPoint());
        };
        // The arc is painted a frame or two after the value.
        waitUntil([&] {
            shown = window->grabWindow();
            return at(step.knob) == QColor(Qt::white) && near(at((-135 + step.knob) / 2), accent);
        });
        EXPECT_EQ(at(step.knob), QColor(Qt::white));
        // Ten degrees before the middle of the filled arc: -111.25 for "Slow" and -43.75 for
        // "Fast", both between the start at -135 and the knob.
        const double onArc = (-135 + step.knob) / 2 - 10;
        EXPECT_TRUE(near(at(onArc), accent)) << at(onArc).name().toStdString();
        // Thirty degrees past the knob, -37.5 or 97.5, is clear of the knob and still short of the
        // travel's end at 135, so the unfilled track has to show there.
        EXPECT_TRUE(near(at(step.knob + 30), track)) << at(step.knob + 30).name().toStdString();
        screenshot(QStringLiteral("dial-") + step.text);
    }
    // The ends of the travel are written with the first and last texts.
    QStringList ends;
    // Only direct visual children are visited, in their order under the dial, so the comparison
    // below checks the order of the two texts as well as their wording.
    for (const QQuickItem* child : dial->childItems()) {
        if (child->objectName().startsWith(QLatin1String("controls.dial.end.")))
            ends << child->property("text").toString();
    }
    EXPECT_EQ(ends, (QStringList{"Slow", "Fast"}));
}

TEST_F(ControlComponentsTest, ARatioSliderClickedOnANotchSettlesOnThatNotch)
{
    set(R"(\\Preset\CompressorMid4\SV\Ratio\%)", "0");
    ASSERT_TRUE(showPage(RatioPage));
    ASSERT_TRUE(waitUntil([&] { return property("controls.ratio", "linked").toBool(); }));
    QQuickItem* track = item("controls.ratio.track");
    ASSERT_NE(track, nullptr);
    // One interval fewer than there are stops. As a double it also keeps the divisions below from
    // being cut to whole numbers.
    const double stops = Zq8Slider::RatioStops - 1;
    // Notch 0 comes last because the slider starts there; as the first click it would pass without
    // the thumb having moved.
    for (const int notch : {1, 2, 9, 20, 36, 37, 0}) {
        SCOPED_TRACE(notch);
        const QPointF at = track->mapToScene(QPointF(track->width() * notch / stops, track->height() / 2));
        // Mouse events take the window's logical coordinates, so the device pixel ratio is not
        // applied here as it is when reading a picture.
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
        // The processor's answer puts the thumb where it was released.
        EXPECT_TRUE(waitUntil([&] {
            // The position is a percentage, so notch n is expected at n * 100 / stops. The failure
            // message turns the position back into a notch number, which shows how far off the
            // thumb came to rest.
            return std::abs(property("controls.ratio", "position").toDouble() - notch * 100 / stops) < 1e-3;
        })) << property("controls.ratio", "position").toDouble() * stops / 100;
    }
}

// The open list lies inside the window in rows a finger can hit, each text
// readable on its row, and every entry can be scrolled to and chosen.
TEST_F(ControlComponentsTest, ADropDownOpensInsideTheWindowWithEveryEntryReachable)
{
    set(R"(\\Preset\CrossoverIIR4\SV\Band_1_LPType)", "BW 12");
    ASSERT_TRUE(showPage(DropDownPage));
    ASSERT_TRUE(waitUntil([&] { return property("controls.dropDown", "value").toString() == "BW 12"; }));
    // The list of choices comes in its own reply, after the value.
    QStringList texts;
    waitUntil([&] {
        texts = property("controls.dropDown.box", "model").toStringList();
        return texts.size() > 8;
    });
    // Nine rows of 44 come to 396, more than the window's height of 360, so with this many entries
    // the list has to scroll. The wait before leaves the last texts received for the message.
    ASSERT_GT(texts.size(), 8) << texts.join(", ").toStdString();

    QQuickItem* box = item("controls.dropDown.box");
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier,
                      box->mapToScene(QPointF(box->width() / 2, box->height() / 2)).toPoint());
    ASSERT_TRUE(waitUntil([&] { return property("controls.dropDown", "opened").toBool(); }));
    QQuickItem* panel = item("controls.dropDown.panel");
    QQuickItem* list = item("controls.dropDown.list");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(list, nullptr);
    const QRectF inWindow(0, 0, window->width(), window->height());
    const QRectF panelArea = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
    // The combo sits at the bottom margin, so a list simply dropped below it would leave the
    // window. Both rectangles are in scene coordinates, where the window starts at (0, 0).
    EXPECT_TRUE(inWindow.contains(panelArea)) << panelArea.y() << " + " << panelArea.height();
    const QRectF listArea = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    KstTest::runEvents(200);
    EXPECT_TRUE(KstTest::ReachCheck::inReach(*window));
    screenshot("drop-down-open");

    // Every row in view: 44 high or more, its text readable on it (the chosen
    // row is drawn in the accent).
    const QImage shown = window->grabWindow();
    const double ratio = window->devicePixelRatio();
    int rowsSeen = 0;
    for (int index = 0; index < texts.size(); ++index) {
        QQuickItem* row = item(("controls.dropDown.row." + QString::number(index)).toLatin1().constData());
        // A row outside the view may not exist at all, and one cut by the list's edge cannot be
        // judged whole. Both are passed over, and the count after the loop keeps the check from
        // passing with no rows examined.
        if (!row || !row->isVisible())
            continue;
        const QRectF area = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
        if (!listArea.contains(area))
            continue;
        ++rowsSeen;
        SCOPED_TRACE(texts[index].toStdString());
        EXPECT_GE(row->height(), 44.0);
        // The row's colour is taken 3 below its top edge, at half its width, and serves as the
        // background for the contrast.
        const QColor background = shown.pixelColor(((area.topLeft() + QPointF(area.width() / 2, 3)) * ratio).toPoint());
        // Starts at 1, the contrast of two equal colours, so a row without visible text stays
        // there and fails. Smoothed letters contain many in-between shades; the strongest contrast
        // in the row's left half stands for the text.
        double best = 1;
        for (int y = int(area.top() * ratio); y < int(area.bottom() * ratio); ++y) {
            for (int x = int(area.left() * ratio); x < int((area.left() + area.width() / 2) * ratio); ++x)
                best = std::max(best, KstTest::contrast(shown.pixelColor(x, y), background));
        }
        EXPECT_GE(best, 4.5) << background.name().toStdString();
    }
    EXPECT_GE(rowsSeen, 3);

    // A press at the foot of the list's scroll bar scrolls to the last entry, which a click chooses.
    const QString lastName = "controls.dropDown.row." + QString::number(texts.size() - 1);
    // The row is looked up again on each call, because it may come into being only as the list
    // scrolls.
    const auto lastInView = [&] {
        QQuickItem* row = item(lastName.toLatin1().constData());
        return row && row->isVisible()
               && listArea.contains(row->mapRectToScene(QRectF(0, 0, row->width(), row->height())));
    };
    // Shows that the last entry starts out of view, so that its appearance later is owed to the
    // press on the scroll bar.
    EXPECT_FALSE(lastInView());
    QQuickItem* bar = item("controls.dropDown.scrollBar");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier,
                      bar->mapToScene(QPointF(bar->width() / 2, bar->height() - 2)).toPoint());
    ASSERT_TRUE(waitUntil(lastInView)) << texts.last().toStdString() << " never came into view; contentY "
                                       << list->property("contentY").toDouble() << " of "
                                       << list->property("contentHeight").toDouble();
    // Lets the scrolling come to rest, since the click below is aimed at where the row is at that
    // moment.
    KstTest::runEvents(200);
    screenshot("drop-down-scrolled");
    QQuickItem* last = item(lastName.toLatin1().constData());
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier,
                      last->mapToScene(QPointF(last->width() / 2, last->height() / 2)).toPoint());
    EXPECT_TRUE(waitUntil([&] { return !property("controls.dropDown", "opened").toBool(); }));
    // The host is asked directly, which shows that the choice went over the link. The wait after
    // it checks that the control displays the same text.
    EXPECT_TRUE(waitUntil([&] {
        return SharedModelHost::read(R"(\\Preset\CrossoverIIR4\SV\Band_1_LPType)") == texts.last().toStdString();
    })) << SharedModelHost::read(R"(\\Preset\CrossoverIIR4\SV\Band_1_LPType)");
    EXPECT_TRUE(waitUntil([&] { return property("controls.dropDown", "value").toString() == texts.last(); }));
}

// Tab and Backtab in the open list close it and leave the keys on its box:
// they never reach a control the list covers.
TEST_F(ControlComponentsTest, TabInAnOpenDropDownClosesItAndKeepsTheKeysOnItsBox)
{
    set(R"(\\Preset\CrossoverIIR4\SV\Band_1_LPType)", "BW 12");
    ASSERT_TRUE(showPage(DropDownPage));
    ASSERT_TRUE(waitUntil([&] { return property("controls.dropDown", "value").toString() == "BW 12"; }));
    // The entries arrive apart from the value, and without them the Down key below would have
    // nothing to move to.
    ASSERT_TRUE(waitUntil([&] { return property("controls.dropDown.box", "model").toStringList().size() > 2; }));
    QQuickItem* box = item("controls.dropDown.box");
    ASSERT_NE(box, nullptr);
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Backtab");
        box->forceActiveFocus();
        QTest::keyClick(window.get(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return property("controls.dropDown", "opened").toBool(); }));
        // Moves the mark off the current entry, so that a Tab which wrongly chose the marked one
        // would show up in the host's value at the end.
        QTest::keyClick(window.get(), Qt::Key_Down);
        if (key == Qt::Key_Tab)
            screenshot("drop-down-open-by-keys");
        // Qt reports Shift+Tab as the key Backtab with the Shift modifier, so the pair is sent the
        // way a keyboard would produce it.
        QTest::keyClick(window.get(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_TRUE(waitUntil([&] { return !property("controls.dropDown", "opened").toBool(); }));
        EXPECT_TRUE(box->hasActiveFocus());
        // The next Enter opens the list again instead of reaching a covered control.
        QTest::keyClick(window.get(), Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return property("controls.dropDown", "opened").toBool(); }));
        // Closes the list without choosing, so the second round starts from the same state as the
        // first.
        QTest::keyClick(window.get(), Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return !property("controls.dropDown", "opened").toBool(); }));
    }
    // The neighbours count the Return presses that reach them. Two are sent in each round, and a
    // count of zero on both sides shows that the drop-down took them all.
    EXPECT_EQ(property("controls.before", "activated").toInt(), 0);
    EXPECT_EQ(property("controls.after", "activated").toInt(), 0);
    EXPECT_EQ(SharedModelHost::read(R"(\\Preset\CrossoverIIR4\SV\Band_1_LPType)"), "BW 12");
}

} // namespace
