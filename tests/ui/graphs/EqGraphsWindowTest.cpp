// The equaliser graph items on a page of their own, bound to the model host's
// objects and drawn in a real window: what a second console sets is drawn,
// what the items write reaches the processor, and the pictures are checked by
// pixel.

#include "appsupport/ClientSandbox.h"
#include "appsupport/EventWait.h"
#include "appsupport/HostLogin.h"
#include "appsupport/LinkTest.h"
#include "appsupport/MainWindowDriver.h"
#include "appsupport/SharedModelHost.h"
#include "graphs/Zq8GEQBands.h"
#include "graphs/Zq8GEQGraphItem.h"
#include "graphs/Zq8HwlCurvePlotter.h"
#include "graphs/Zq8HwlGraphItem.h"
#include "graphs/Zq8PEQCurvePlotter.h"
#include "graphs/Zq8PEQGraphItem.h"
#include "link/TCPAdaptor.h"
#include "startup/QmlTypeRegistration.h"

#include <QDir>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using KstTest::SharedModelHost;
using KstTest::waitUntil;

// Shows one window with parametric, automatic, graphic and notch-filter graphs and checks both
// directions of their binding. Values set through a separate console must travel from the host
// over the client's link into an item's plotter or bands and onto the screen, while calls on an
// item must change what the host reports. Two further items listen to object names the host does
// not have, so that their tests alone decide when a record arrives and can count repaints. Window,
// engine and link are shared by the suite, so values left by one test are still there in the next.
const QColor PlotBg("#0E0E0E");

// The sizes are part of the tests: in a graph 300 high the middle lies at row 150, and the
// expected pixel rows are worked out from that. The room and target texts reach "autoeq" through
// the bindings to room.value and target.value.
const QByteArray Page = R"(
import QtQuick 2.15
import QtQuick.Window 2.15
import Zq8PEQGraphItem 1.0
import Zq8GEQGraphItem 1.0
import Zq8HwlGraphItem 1.0
import Zq8TextSV 1.0

Window {
    width: 1240
    height: 700
    visible: true
    color: "#0E0E0E"
    property var palette: ["#E341B5", "#4FA3F7", "#5ED38B", "#F5A623", "#B07CF2", "#F25C54", "#3DD6D0",
                           "#F2E14C", "#8FD14F", "#FF7FA8", "#7F9CF5", "#D98E4A", "#9AD0EC", "#C3E88D"]

    Zq8PEQGraphItem {
        objectName: "peq"
        x: 10; y: 10; width: 600; height: 300
        poName: "PEQOut1"; bandCount: 4; bandColors: palette.slice(0, 4)
        Component.onCompleted: { componentCompleted(); setTouchPointsVisible(true) }
    }
    Zq8TextSV { id: room; poName: "AutoEQ1"; svName: "Response"; Component.onCompleted: componentCompleted() }
    Zq8TextSV { id: target; poName: "AutoEQ1"; svName: "Target"; Component.onCompleted: componentCompleted() }
    Zq8PEQGraphItem {
        objectName: "autoeq"
        x: 630; y: 10; width: 600; height: 300
        poName: "AutoEQ1"; bandCount: 14; bandColors: palette
        showRoomCurve: true; finalResultantVisible: true
        roomCurveString: room.value; targetCurveString: target.value
        Component.onCompleted: componentCompleted()
    }
    Zq8GEQGraphItem {
        objectName: "geq"
        x: 10; y: 330; width: 620; height: 300
        poName: "GEQ1"
        Component.onCompleted: componentCompleted()
    }
    Zq8HwlGraphItem {
        objectName: "hwl"
        x: 640; y: 330; width: 590; height: 300
        poName: "Hwl1"; bandCount: 12; bandColors: palette.slice(0, 12)
        Component.onCompleted: componentCompleted()
    }
    // No such object on the processor: the test hands its records to the link itself.
    Zq8PEQGraphItem {
        objectName: "quiet"
        x: 10; y: 645; width: 200; height: 50
        poName: "PEQQuiet"; bandCount: 3; bandColors: palette.slice(0, 3)
        Component.onCompleted: componentCompleted()
    }
    Zq8HwlGraphItem {
        objectName: "quietHwl"
        x: 220; y: 645; width: 200; height: 50
        poName: "HwlQuiet"; bandCount: 3; bandColors: palette.slice(0, 3)
        Component.onCompleted: componentCompleted()
    }
}
)";

// For "PEQOut1" and "Band_2_Q" this gives \\Preset\PEQOut1\SV\Band_2_Q.
std::string presetPath(const char* object, const QString& svName)
{
    return "\\\\Preset\\" + std::string(object) + "\\SV\\" + svName.toStdString();
}

QString repeated(int count, const char* level)
{
    // Joining puts a space only between the items, so 672 levels hold 671 spaces, the number the
    // test of the automatic equaliser counts.
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QString::fromLatin1(level);
    return items.join(' ');
}

// A colour with every channel within tolerance of the expected one.
bool near(const QColor& colour, const QColor& expected, int tolerance = 8)
{
    // Each channel has to agree by itself, and alpha is not looked at. With the default tolerance,
    // a channel expected at 14 may read from 6 to 22.
    return std::abs(colour.red() - expected.red()) <= tolerance &&
           std::abs(colour.green() - expected.green()) <= tolerance &&
           std::abs(colour.blue() - expected.blue()) <= tolerance;
}

class EqGraphsWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sandbox = std::make_unique<KstTest::ClientSandbox>();
        static const bool registered = [] {
            registerQmlTypes();
            return true;
        }();
        (void)registered;
        // Made after the types are registered and kept for the suite, because the shared window's
        // objects need it as long as they live.
        engine = std::make_unique<QQmlEngine>();
    }
    static void TearDownTestSuite()
    {
        // The window goes first, while the engine its objects run in still exists; the link is
        // taken down before the sandbox is released.
        window.reset();
        engine.reset();
        KstTest::disconnectLink(*TCPAdaptor::instance());
        sandbox.reset();
    }

    // One page for the suite: logged in first, so the items subscribe at once.
    void SetUp() override
    {
        if (!TCPAdaptor::instance()->isReady()) {
            ASSERT_TRUE(KstTest::logInToSharedHost(*TCPAdaptor::instance()));
        }
        // Later tests find the window already built and go on with it, after the link has been
        // checked above.
        if (window)
            return;
        QQmlComponent component(engine.get());
        component.setData(Page, QUrl(QStringLiteral("qrc:/qml/EqGraphsTestPage.qml")));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(window) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Gives null when the name is unknown or the object found is not of the type asked for, so the
    // tests assert on the result before using it.
    template <typename Item>
    static Item* item(const char* name)
    {
        return window->findChild<Item*>(QString::fromLatin1(name));
    }
    // What the window shows of an item, in the item's own pixels.
    static QImage picture(QQuickItem* shown)
    {
        const QImage whole = window->grabWindow();
        const qreal ratio = window->devicePixelRatio();
        const QRectF area = shown->mapRectToScene(QRectF(0, 0, shown->width(), shown->height()));
        // Cut out in device pixels and then scaled back, so tests can use item coordinates on any
        // screen. At a ratio of 2, an item of 600 x 300 is cut as 1200 x 600 and reduced to 600 x
        // 300.
        const QImage part = whole.copy(QRectF(area.topLeft() * ratio, area.size() * ratio).toRect());
        return ratio == 1 ? part : part.scaled(shown->size().toSize());
    }
    static void screenshot(QQuickItem* shown, const QString& name)
    {
        const QString folder = KstTest::MainWindowDriver::screenshotFolder();
        QDir().mkpath(folder);
        picture(shown).save(folder + "/" + name + ".png", "PNG");
    }
    // Once the condition holds, a paint of what the item holds then (its own
    // repaint may have come before the look at the condition).
    template <typename Item, typename Condition>
    static bool drawnOnce(Item* shown, Condition condition)
    {
        if (!waitUntil(condition))
            return false;
        // The spy listens before the repaint is requested, so the signal cannot slip past it. The
        // result is false if either the condition or the repaint fails to come in time.
        QSignalSpy repainted(shown, &Item::repainted);
        shown->update();
        return repainted.wait(KstTest::EventWaitMs);
    }

    static void set(const std::string& path, const QString& value)
    {
        auto console = SharedModelHost::login();
        console->send("set \"" + path + "\" \"" + value.toStdString() + "\"\r\n");
        console->readLine();
    }
    static bool hostShows(const std::string& path, const std::string& shown)
    {
        auto console = SharedModelHost::login();
        return waitUntil([&] {
            // The question is put again at every look over the same login, since a write by the
            // client takes a while to arrive. The whole reply line has to match, including the
            // host's own formatting, such as "10.0dB" for a gain of 10.
            console->send("get \"" + path + "\"\r\n");
            return console->readLine() == "get \"" + path + "\" \"" + shown + "\"\n";
        });
    }

    static inline std::unique_ptr<KstTest::ClientSandbox> sandbox;
    static inline std::unique_ptr<QQmlEngine> engine;
    static inline std::unique_ptr<QQuickWindow> window;
};

TEST_F(EqGraphsWindowTest, AParametricBandSetElsewhereIsDrawnWithTheWhiteCombinedCurve)
{
    auto* peq = item<Zq8PEQGraphItem>("peq");
    ASSERT_NE(peq, nullptr);
    Zq8PEQCurvePlotter& plotter = peq->plotter();
    set(presetPath("PEQOut1", "Band_2_Frequency"), "1000");
    set(presetPath("PEQOut1", "Band_2_Q"), "2");
    set(presetPath("PEQOut1", "Band_2_Type"), "Bell");
    // The curves are looked up by pixel column, so the position is rounded to a whole one before
    // it serves as a key.
    const float column = std::round(plotter.frequencyToX(1000));
    // 150 px from the 0 dB line to +20 dB.
    const auto bandLift = [&plotter, column] {
        // Four bands and the combined curve make five, and index 1 is "Band_2". Until they are all
        // there, -1000 is returned, which neither of the waits accepts.
        return plotter.curves().size() == 5 ? plotter.curves().at(1).value(column) : -1000.0f;
    };
    set(presetPath("PEQOut1", "Band_2_Gain"), "0");
    // Settling at 0 first shows that the lift seen later comes from the new gain and was not left
    // over from before.
    ASSERT_TRUE(waitUntil([&] { return bandLift() == 0; }));

    set(presetPath("PEQOut1", "Band_2_Gain"), "12");
    // At 150 px for 20 dB, 12 dB lifts the curve by 12 * 150 / 20 = 90 px.
    ASSERT_TRUE(drawnOnce(peq, [&] { return std::abs(bandLift() - 90) < 1; }));
    const float lift = plotter.curves().last().value(column);
    EXPECT_NEAR(lift, 90, 1);
    const QImage shown = picture(peq);
    // Rows count downwards from the top, so a lift of 90 lies at row 150 - 90 = 60. The rows on
    // either side are accepted too, since a smoothed line need not fill exactly one.
    const int row = static_cast<int>(std::round(150 - lift));
    bool white = false;
    for (int y = row - 1; y <= row + 1; ++y)
        white = white || near(shown.pixelColor(static_cast<int>(column), y), Qt::white, 20);
    EXPECT_TRUE(white) << shown.pixelColor(static_cast<int>(column), row).name().toStdString();
    // Under the peak the band's own fill.
    EXPECT_NE(shown.pixelColor(static_cast<int>(column), row + 30), PlotBg);
    screenshot(peq, "peq");
}

TEST_F(EqGraphsWindowTest, ADraggedPointSetsTheBandOnTheProcessor)
{
    auto* peq = item<Zq8PEQGraphItem>("peq");
    ASSERT_NE(peq, nullptr);
    set(presetPath("PEQOut1", "Band_2_Gain"), "0");
    // A point's y is its lift above the 0 dB line, so 0 dB reads as 0. The fallback (0, 1) keeps a
    // point that does not exist yet from passing as one at 0 dB.
    ASSERT_TRUE(waitUntil([&] { return peq->plotter().controlPoint(1).value_or(QPoint(0, 1)).y() == 0; }));
    // The middle of the width is 20 Hz x sqrt(1100), a quarter of the height +10 dB.
    QMetaObject::invokeMethod(peq, "setControlPoint", Q_ARG(int, 1), Q_ARG(int, 300), Q_ARG(int, 75));
    EXPECT_TRUE(hostShows(presetPath("PEQOut1", "Band_2_Frequency"), "663Hz"));
    EXPECT_TRUE(hostShows(presetPath("PEQOut1", "Band_2_Gain"), "10.0dB"));
    // The processor's answer moves the point there.
    EXPECT_TRUE(waitUntil([&] { return peq->plotter().controlPoint(1) == QPoint(299, 75); }))
        << peq->plotter().controlPoint(1).value_or(QPoint()).x() << ","
        << peq->plotter().controlPoint(1).value_or(QPoint()).y();
}

TEST_F(EqGraphsWindowTest, SeveralBandChangesWithinARepaintPeriodAreDrawnOnce)
{
    auto* quiet = item<Zq8PEQGraphItem>("quiet");
    ASSERT_NE(quiet, nullptr);
    QSignalSpy curves(&quiet->plotter(), &Zq8PEQCurvePlotter::curvesChanged);
    const auto deliver = [](const char* svName, const char* value) {
        emit TCPAdaptor::instance()->dataAvailable(
            DataFromDevice("PEQQuiet", svName, QString(), value, QStringLiteral("set")));
    };
    // Past the start-up hold: a value is drawn.
    ASSERT_TRUE(waitUntil([&] {
        deliver("Band_1_Gain", curves.isEmpty() ? "1.0dB" : "2.0dB");
        return !curves.isEmpty();
    }));
    QSignalSpy repainted(quiet, &Zq8PEQGraphItem::repainted);
    // The first value's own repaint is waited for and both spies are then emptied, so the counts
    // below belong to the four new values alone.
    ASSERT_TRUE(repainted.wait(KstTest::EventWaitMs));
    repainted.clear();
    curves.clear();
    deliver("Band_1_Gain", "6.0dB");
    deliver("Band_2_Gain", "-3.0dB");
    deliver("Band_3_Frequency", "2.00kHz");
    deliver("Band_3_Gain", "4.0dB");
    // Counted before the event loop runs again: every value changes the curves at once, and only
    // the painting is put off.
    EXPECT_EQ(curves.size(), 4);
    ASSERT_TRUE(repainted.wait(KstTest::EventWaitMs));
    // Three further periods give a second, unwanted repaint time to appear before the count is
    // read.
    KstTest::runEvents(3 * Zq8PEQGraphItem::RepaintMs);
    EXPECT_EQ(repainted.size(), 1);
}

TEST_F(EqGraphsWindowTest, FeedbackFilterChangesRepaintAtMostOncePerRepaintPeriod)
{
    auto* quiet = item<Zq8HwlGraphItem>("quietHwl");
    ASSERT_NE(quiet, nullptr);
    QSignalSpy curves(&quiet->plotter(), &Zq8HwlCurvePlotter::curvesChanged);
    const auto deliver = [](const QString& value) {
        emit TCPAdaptor::instance()->dataAvailable(
            DataFromDevice("HwlQuiet", "Band_1_Gain", QString(), value, QStringLiteral("set")));
    };
    ASSERT_TRUE(waitUntil([&] {
        deliver(curves.isEmpty() ? "-1.0dB" : "-2.0dB");
        return !curves.isEmpty();
    }));
    QSignalSpy repainted(quiet, &Zq8HwlGraphItem::repainted);
    ASSERT_TRUE(repainted.wait(KstTest::EventWaitMs));
    KstTest::runEvents(2 * Zq8HwlGraphItem::RepaintMs);
    repainted.clear();
    curves.clear();
    // A new gain every 20 ms: each would be a frame of its own without the coalescing.
    QElapsedTimer elapsed;
    elapsed.start();
    for (int step = 0; step < 20; ++step) {
        // The gains run from -3.0dB to -22.0dB, each different from the one before, so all 20 are
        // real changes to the curve.
        deliver(QStringLiteral("-%1.0dB").arg(3 + step));
        KstTest::runEvents(20);
    }
    KstTest::runEvents(2 * Zq8HwlGraphItem::RepaintMs);
    EXPECT_EQ(curves.size(), 20);
    EXPECT_GE(repainted.size(), 1);
    // The repaint timer's ticks come no closer than 95 % of its period.
    EXPECT_LE(repainted.size(), elapsed.elapsed() / (0.95 * Zq8HwlGraphItem::RepaintMs) + 1);
}

TEST_F(EqGraphsWindowTest, TheAutomaticEqDrawsTheRoomAndTargetTextsSetElsewhere)
{
    auto* autoEq = item<Zq8PEQGraphItem>("autoeq");
    ASSERT_NE(autoEq, nullptr);
    set(presetPath("AutoEQ1", "Response"), repeated(672, "-6"));
    set(presetPath("AutoEQ1", "Target"), repeated(672, "3"));
    ASSERT_TRUE(drawnOnce(autoEq, [&] {
        // 671 spaces mean that all 672 levels have arrived. Older or shorter texts do not satisfy
        // the wait, and the curves must have been computed as well.
        return autoEq->roomCurveString().count(' ') == 671 && autoEq->targetCurveString().count(' ') == 671 &&
               !autoEq->plotter().curves().isEmpty() && !autoEq->plotter().curves().first().isEmpty();
    }));
    const QImage shown = picture(autoEq);
    const int x = static_cast<int>(autoEq->plotter().frequencyToX(1000));
    // Target +3 dB at 127.5, room -6 dB at 195 with its grey fill up to the 0 dB line at 150;
    // the bands are flat, so the result lies on the room curve.
    const QColor targetPen = QColor::fromRgbF(0.85, 0.72, 0.11);
    const QColor resultPen = QColor::fromRgbF(0.56, 0.79, 0.23);
    // +3 dB is 22.5 px above the middle, which falls between rows 127 and 128, so the pen may show
    // in either of them.
    EXPECT_TRUE(near(shown.pixelColor(x, 127), targetPen, 20) || near(shown.pixelColor(x, 128), targetPen, 20))
        << shown.pixelColor(x, 127).name().toStdString();
    EXPECT_TRUE(near(shown.pixelColor(x, 195), resultPen, 20)) << shown.pixelColor(x, 195).name().toStdString();
    // Row 172 is about halfway between the 0 dB line at 150 and the room curve at 195. Equal
    // channels mean grey, and a red above 80 sets it apart from the background's 14.
    const QColor fill = shown.pixelColor(x, 172);
    EXPECT_TRUE(fill.red() > 80 && fill.red() == fill.green() && fill.green() == fill.blue())
        << fill.name().toStdString();
    // Row 240 lies below every curve and fill, so the bare background has to show there.
    EXPECT_EQ(shown.pixelColor(x, 240), PlotBg);
    screenshot(autoEq, "autoeq");
}

TEST_F(EqGraphsWindowTest, AStrokeSetsTheGraphicEqBandsOnTheProcessor)
{
    auto* geq = item<Zq8GEQGraphItem>("geq");
    ASSERT_NE(geq, nullptr);
    const QStringList labels = geq->bands().bandLabels();
    // Bands 1 and 7 are the neighbours of the stroke from 2 to 6. Setting them to 0 as well makes
    // it visible if the stroke spills over.
    for (int band = 1; band <= 7; ++band)
        set(presetPath("GEQ1", labels.at(band)), "0");
    set(presetPath("GEQ1", labels.first()), "6");
    set(presetPath("GEQ1", labels.last()), "6");
    // The last band was set after all the others, so its arrival is taken as the sign that the
    // earlier values are in too.
    ASSERT_TRUE(waitUntil([&] { return geq->bands().values().value(labels.last()) == 6; }));

    // From band 2 to band 6 in one move, a third of the height from the top: +4 dB.
    const double step = geq->width() / 31;
    QMetaObject::invokeMethod(geq, "reDrawBands", Q_ARG(int, static_cast<int>(2 * step + 1)),
                              Q_ARG(int, static_cast<int>(6 * step + 1)), Q_ARG(int, 100));
    for (int band = 2; band <= 6; ++band)
        EXPECT_TRUE(hostShows(presetPath("GEQ1", labels.at(band)), "4.0dB")) << labels.at(band).toStdString();
    EXPECT_TRUE(hostShows(presetPath("GEQ1", labels.at(1)), "0.0dB"));
    EXPECT_TRUE(hostShows(presetPath("GEQ1", labels.at(7)), "0.0dB"));

    ASSERT_TRUE(drawnOnce(geq, [&] { return geq->bands().values().value(labels.at(4)) == 4; }));
    const QImage shown = picture(geq);
    // +6 dB bars reach a quarter of the height above the middle; +4 dB a sixth.
    EXPECT_EQ(shown.pixelColor(static_cast<int>(step / 2), 150 - 30), QColor(255, 25, 0));
    EXPECT_EQ(shown.pixelColor(static_cast<int>(30 * step + step / 2), 150 - 30), QColor(255, 235, 0));
    EXPECT_EQ(shown.pixelColor(static_cast<int>(4 * step + step / 2), 150 - 30), QColor(255, 25 + 4 * 7, 0));
    // 60 px above the middle is past the 50 px of a +4 dB bar, so the background shows; a bar
    // still at +6 dB would cover this pixel.
    EXPECT_EQ(shown.pixelColor(static_cast<int>(4 * step + step / 2), 150 - 60), PlotBg);
    screenshot(geq, "geq");
}

TEST_F(EqGraphsWindowTest, AFeedbackFilterSetElsewhereIsANotchAtItsColumn)
{
    auto* hwl = item<Zq8HwlGraphItem>("hwl");
    ASSERT_NE(hwl, nullptr);
    set(presetPath("Hwl1", "Band_1_Frequency"), "1000");
    set(presetPath("Hwl1", "Band_1_Q"), "8");
    set(presetPath("Hwl1", "Band_1_Gain"), "-12");
    const auto depth = [hwl](float x) {
        const QList<QMap<float, float>>& curves = hwl->plotter().curves();
        // The curve's values count from the middle of the graph, and subtracting them from 150
        // gives the distance from the top. Without curves the depth is 0, which keeps the wait
        // below going.
        return curves.isEmpty() ? 0.0f : 150 - curves.first().value(x);
    };
    // The width spans three decades from 20 Hz, and 1000 Hz is 50 times 20: 590 * log10(50) / 3 is
    // about 334.1, so column 334.
    const float column = std::round(static_cast<float>(hwl->width() * std::log10(50.0) / 3));
    // -12 dB: 60 % of the height below the top.
    ASSERT_TRUE(drawnOnce(hwl, [&] { return std::abs(depth(column) - 180) < 2; }));
    const QImage shown = picture(hwl);
    // Row 90 is halfway down the notch, inside the filled area between the top and its lowest
    // point at 180.
    const QColor inside = shown.pixelColor(static_cast<int>(column), 90);
    EXPECT_NE(inside, PlotBg);
    EXPECT_GT(inside.red(), inside.green()); // the first palette colour, #E341B5, half covering
    EXPECT_EQ(shown.pixelColor(static_cast<int>(column), 250), PlotBg);
    // At this height but at column 60, around 40 Hz, the curve is back near the top, so the
    // background shows that the notch is narrow.
    EXPECT_EQ(shown.pixelColor(60, 90), PlotBg);
    screenshot(hwl, "hwl");
}

} // namespace
