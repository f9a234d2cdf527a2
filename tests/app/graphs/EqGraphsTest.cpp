// The equaliser graphs' plotters and items without a processor: the records
// the test hands the link stand for the processor's answers, and what the
// band controls send is what the link is handed.

#include "GraphsTestSupport.h"

#include "appsupport/EventWait.h"
#include "graphs/Zq8GEQBands.h"
#include "graphs/Zq8GEQGraphItem.h"
#include "graphs/Zq8HwlCurvePlotter.h"
#include "graphs/Zq8HwlGraphItem.h"
#include "graphs/Zq8PEQCurvePlotter.h"
#include "graphs/Zq8PEQGraphItem.h"
#include "link/TCPAdaptor.h"

#include <QImage>
#include <QJSEngine>
#include <QPainter>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using KstTest::waitUntil;

// Every object listening to the link hears the record and picks its own by name. The slots run
// before this returns, and the tests rely on that when they read results on the next line.
void deliver(const QString& poName, const QString& svName, const QString& value)
{
    emit TCPAdaptor::instance()->dataAvailable(DataFromDevice(poName, svName, QString(), value, QStringLiteral("set")));
}

QStringList repeated(int count, const QString& text)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << text;
    return list;
}

// The exact bytes of one command, newline included. Band_2_Gain of PEQOut1 set to 20 becomes set
// "\\Preset\PEQOut1\SV\Band_2_Gain" "20".
QByteArray setLine(const QString& poName, const QString& svName, const QString& value)
{
    return ("set \"\\\\Preset\\" + poName + "\\SV\\" + svName + "\\\" \"" + value + "\"\n").toUtf8();
}

// Base for the tests that watch both directions of the link: deliver() plays the incoming side,
// and the spy collects what the controls send out.
class EqGraphsTest : public ::testing::Test
{
protected:
    // The "set" lines the controls sent (the text controls also subscribe).
    QByteArrayList lines() const
    {
        // This covers everything since the last sent.clear(), in sending order. A test clears the
        // spy between two gestures, or the lines of the first would satisfy the wait for the
        // second.
        QByteArrayList all;
        for (const QList<QVariant>& arguments : sent) {
            const QByteArray line = arguments.at(0).toByteArray();
            if (line.startsWith("set "))
                all << line;
        }
        return all;
    }
    // A parametric graph item of 600 x 300 with two bands, as its page completes it.
    static void complete(Zq8PEQGraphItem& item, const QString& poName)
    {
        item.setSize(QSizeF(600, 300));
        item.setPoName(poName);
        item.setBandCount(2);
        item.setBandColors(QStringList{"#E341B5", "#4FA3F7"});
        // This comes last, as in QML, where the engine calls it once the properties have their
        // values.
        item.componentCompleted();
    }
    // Every band's curve drawn once the start-up hold is over.
    static bool pastStartupHold(QSignalSpy& curves) { return waitUntil([&curves] { return !curves.isEmpty(); }); }

    // As a member it is connected before the test body runs, so messages sent while an item is
    // being set up are recorded too.
    QSignalSpy sent{TCPAdaptor::instance(), &TCPAdaptor::sendMessage};
};

TEST_F(EqGraphsTest, ThePlottersAxesMapFrequencyAndLevelToPixels)
{
    Zq8PEQCurvePlotter plotter;
    // Without a rectangle there is no width to map to, and the result is 0.
    EXPECT_EQ(plotter.frequencyToX(1000), 0.0f);
    // The rectangle has half the item's height, because levels run from 0 to twice its height: 150
    // stands for 300 pixels.
    plotter.setBoundRectangle(QRectF(0, 0, 800, 150));
    EXPECT_NEAR(plotter.frequencyToX(10), 0.0f, 1e-4);
    EXPECT_FLOAT_EQ(plotter.frequencyToX(30000), 800.0f);
    // 632.456 Hz is 20 x 10^1.5, and 3.0413923 is log10(22000 / 20), the decades between the axis
    // ends. That places it at about 394.5.
    EXPECT_NEAR(plotter.frequencyToX(632.456f), 800 * 1.5 / 3.0413923, 0.01);
    // Levels stop at ±20 dB, so +25 dB lands on the top edge.
    EXPECT_FLOAT_EQ(plotter.levelToY(25), 300.0f);
    EXPECT_FLOAT_EQ(plotter.levelToY(0), 150.0f);
    EXPECT_FLOAT_EQ(plotter.levelToY(-20), 0.0f);
}

TEST_F(EqGraphsTest, EightBandsGiveNineCurvesOnlyAfterTheStartupHold)
{
    Zq8PEQCurvePlotter plotter;
    QSignalSpy curves(&plotter, &Zq8PEQCurvePlotter::curvesChanged);
    plotter.configure("PEQOut1", 8);
    plotter.setBoundRectangle(QRectF(0, 0, 400, 100));
    // Values arrive as display text with their unit, so 1.00kHz has to be read as 1000.
    deliver("PEQOut1", "Band_2_Frequency", "1.00kHz");
    deliver("PEQOut1", "Band_2_Gain", "6.0dB");
    deliver("PEQOut1", "Band_2_Q", "2.00");
    deliver("PEQOut1", "Band_2_Type", "Bell");
    // The records were taken in, but no curve is announced while the hold lasts. The first curves
    // then include them.
    EXPECT_TRUE(curves.isEmpty());

    ASSERT_TRUE(pastStartupHold(curves));
    // A reference to the plotter's own list, not a copy: the last check reads the recomputed curve
    // through it.
    const QList<QMap<float, float>>& all = plotter.curves();
    // One curve per band, and the combined one last, at the index equal to the band count.
    ASSERT_EQ(all.size(), 9);
    EXPECT_EQ(all.at(0).size(), 400);
    for (float value : all.at(0))
        ASSERT_EQ(value, 0.0f); // a band of 0 dB is flat
    const float peakX = plotter.frequencyToX(1000);
    // Curve values are pixels from the 0 dB line, up being positive: 6 dB of 20 on a 100 pixel
    // half is 30. lowerBound takes the first point at or after the rounded column, near 223.
    EXPECT_NEAR(all.at(1).lowerBound(std::round(peakX)).value(), 100 * 6.0 / 20, 1.0);
    EXPECT_EQ(all.at(8).last(), 0.0f);
    EXPECT_NEAR(all.at(8).value(std::round(peakX)), 30, 1.0);

    // The same value again recomputes nothing; a new one recomputes its band.
    curves.clear();
    deliver("PEQOut1", "Band_2_Gain", "6.0dB");
    EXPECT_TRUE(curves.isEmpty());
    deliver("PEQOut1", "Band_2_Gain", "-6.0dB");
    // Once the hold is over, a change is computed and announced within the call, with no wait.
    EXPECT_EQ(curves.size(), 1);
    EXPECT_NEAR(all.at(1).lowerBound(std::round(peakX)).value(), -30, 1.0);
}

TEST_F(EqGraphsTest, TheCombinedCurveSumsEachBandsMeanOfTwoNeighbouringColumnsAtAnyWidth)
{
    Zq8PEQCurvePlotter plotter;
    QSignalSpy curves(&plotter, &Zq8PEQCurvePlotter::curvesChanged);
    plotter.configure("PEQOut2", 3);
    plotter.setBoundRectangle(QRectF(0, 0, 400, 100));
    // Band 2 gets no values and stays flat, so the sum also includes a band that adds nothing.
    deliver("PEQOut2", "Band_1_Frequency", "200Hz");
    deliver("PEQOut2", "Band_1_Gain", "6.0dB");
    deliver("PEQOut2", "Band_3_Frequency", "5.00kHz");
    deliver("PEQOut2", "Band_3_Gain", "-9.0dB");
    ASSERT_TRUE(pastStartupHold(curves));
    // 600.5 checks a fractional width, which is rounded up to 601 columns.
    for (const double width : {400.0, 250.0, 600.5}) {
        plotter.setBoundRectangle(QRectF(0, 0, width, 100));
        // Setting the rectangle recomputes the curves at once, so they can be read without another
        // wait.
        const QList<QMap<float, float>>& all = plotter.curves();
        const QMap<float, float>& combined = all.at(3);
        ASSERT_EQ(combined.size(), static_cast<int>(std::ceil(width))) << width;
        // The last column is left out because it does not hold a sum; it is fixed at 0 and checked
        // after the loop.
        for (float x = 0; x < combined.lastKey(); x += 7) {
            float sum = 0;
            for (int band = 0; band < 3; ++band)
                sum += (all.at(band).value(x) + all.at(band).value(std::min(x + 1, all.at(band).lastKey()))) / 2;
            // The neighbour's column is held at the last key, since QMap returns 0 for a key it
            // lacks and that would pull the mean down.
            ASSERT_FLOAT_EQ(combined.value(x), sum) << width << " " << x;
        }
        EXPECT_EQ(combined.last(), 0.0f);
    }
}

TEST_F(EqGraphsTest, ADraggedPointWritesTheBandsFrequencyAndGain)
{
    Zq8PEQCurvePlotter plotter;
    plotter.configure("PEQOut1", 4);
    plotter.setBoundRectangle(QRectF(0, 0, 500, 120));
    deliver("PEQOut1", "Band_2_Frequency", "100Hz");
    deliver("PEQOut1", "Band_2_Gain", "-3.0dB");
    // Band indexes start at 0 and the names at 1, so index 1 is Band_2. Points count from the top
    // left corner, which stands for 20 Hz and +20 dB.
    plotter.setBandFromPoint(1, 0, 0);
    // Commands leave some time after the drag, so the test waits for both. It checks that they are
    // there, not which came first.
    ASSERT_TRUE(waitUntil([this] { return lines().size() >= 2; }));
    EXPECT_TRUE(lines().contains(setLine("PEQOut1", "Band_2_Frequency", "20")));
    EXPECT_TRUE(lines().contains(setLine("PEQOut1", "Band_2_Gain", "20")));
    sent.clear();
    // The bottom right corner is (500, 240), since the item is twice as high as the rectangle's
    // 120. It stands for 22 kHz and -20 dB.
    plotter.setBandFromPoint(1, 500, 240);
    ASSERT_TRUE(waitUntil([this] { return lines().size() >= 2; }));
    EXPECT_TRUE(lines().contains(setLine("PEQOut1", "Band_2_Frequency", "22000")));
    EXPECT_TRUE(lines().contains(setLine("PEQOut1", "Band_2_Gain", "-20")));

    // The point of a band follows its controls: 0 dB on the 0 dB line, 22 kHz at the right edge.
    deliver("PEQOut1", "Band_3_Frequency", "22.0kHz");
    deliver("PEQOut1", "Band_3_Gain", "0.0dB");
    ASSERT_TRUE(plotter.controlPoint(2));
    EXPECT_NEAR(plotter.controlPoint(2)->x(), 500, 1);
    // Unlike the point passed to setBandFromPoint, this y counts from the 0 dB line, up being
    // positive.
    EXPECT_EQ(plotter.controlPoint(2)->y(), 0);
    deliver("PEQOut1", "Band_2_Gain", "10.0dB");
    // The frequency is still the delivered 100 Hz, since the drags were sent but never answered.
    // 500 x ln 5 / ln 1100 is 114.9, cut to 114, and 10 dB of 20 on 120 pixels is 60.
    EXPECT_EQ(plotter.controlPoint(1).value(), QPoint(static_cast<int>(500 * std::log(5.0) / std::log(1100.0)), 60));
}

TEST_F(EqGraphsTest, MoreBandsThanABankHoldsAreCutAndLogged)
{
    WarningCapture warnings;
    Zq8PEQCurvePlotter plotter;
    QSignalSpy curves(&plotter, &Zq8PEQCurvePlotter::curvesChanged);
    plotter.configure("PEQOut1", 25);
    plotter.setBoundRectangle(QRectF(0, 0, 100, 50));
    ASSERT_TRUE(pastStartupHold(curves));
    EXPECT_EQ(plotter.bandCount(), 20);
    // The 20 bands that are kept and the combined curve.
    EXPECT_EQ(plotter.curves().size(), 21);
    EXPECT_FALSE(warnings.messages().isEmpty());

    Zq8HwlCurvePlotter hwl;
    hwl.initialise("Hwl1", 25);
    // The other plotter cuts at the same limit and also keeps one curve more than its bands.
    EXPECT_EQ(hwl.curves().size(), 21);
}

TEST_F(EqGraphsTest, ThePeqItemDrawsTheCombinedCurveInWhite)
{
    Zq8PEQGraphItem item;
    complete(item, "PEQOut1");
    QSignalSpy curves(&item.plotter(), &Zq8PEQCurvePlotter::curvesChanged);
    deliver("PEQOut1", "Band_1_Frequency", "1.00kHz");
    deliver("PEQOut1", "Band_1_Gain", "10.0dB");
    deliver("PEQOut1", "Band_1_Q", "1.00");
    // The curves exist only after the hold, so painting earlier would find none to draw.
    ASSERT_TRUE(pastStartupHold(curves));

    QImage image(600, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QSignalSpy repainted(&item, &Zq8PEQGraphItem::repainted);
    {
        // The block ends the painter before the image's pixels are read.
        QPainter painter(&image);
        item.paint(&painter);
    }
    EXPECT_EQ(repainted.size(), 1);
    const int column = static_cast<int>(item.plotter().frequencyToX(1000));
    const float lift = item.plotter().curves().last().value(static_cast<float>(column));
    EXPECT_NEAR(lift, 75, 2); // +10 dB on a 150 px half
    // Curve values grow upwards and image rows downwards, so the lift is subtracted from the
    // middle row, 150. The peak at column 335 is near row 75.
    EXPECT_EQ(image.pixelColor(column, static_cast<int>(std::round(150 - lift))), QColor(Qt::white));
    // Band 2 has received nothing, yet it keeps its place in the list.
    ASSERT_EQ(item.controlPoints().size(), 2);
    EXPECT_EQ(item.controlPoints().at(0).toPointF(), QPointF(item.plotter().controlPoint(0).value()));
}

TEST_F(EqGraphsTest, ABandsPointIsLeftOutUntilItsFrequencyAndGainHaveCome)
{
    Zq8PEQGraphItem item;
    complete(item, "PEQOut3");
    QSignalSpy curves(&item.plotter(), &Zq8PEQCurvePlotter::curvesChanged);
    EXPECT_FALSE(item.plotter().controlPoint(0));
    struct Case
    {
        const char* svName;
        const char* value;
        bool shown;
    };
    // The rows build on each other, as each delivered value stays in force. The gain comes first,
    // then a frequency of 0, which has no place on a logarithmic axis, and only the third row
    // completes the point.
    const Case cases[] = {
        {"Band_1_Gain", "6.0dB", false}, // no frequency yet
        {"Band_1_Frequency", "0Hz", false},
        {"Band_1_Frequency", "1.00kHz", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        deliver("PEQOut3", c.svName, c.value);
        EXPECT_EQ(item.plotter().controlPoint(0).has_value(), c.shown);
    }
    deliver("PEQOut3", "Band_2_Frequency", "2.00kHz");
    // The reverse of the first row: a frequency without a gain is not enough either.
    EXPECT_FALSE(item.plotter().controlPoint(1));

    ASSERT_TRUE(pastStartupHold(curves));
    QImage image(600, 300, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        item.paint(&painter);
    }
    const QVariantList points = item.controlPoints();
    // One entry per band even when a point is missing, so that the index in the list remains the
    // band's index.
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points.at(0).toPointF(), QPointF(item.plotter().controlPoint(0).value()));
    // The view hides a point that is null.
    QJSEngine engine;
    // Converted to script values to check what QML receives: a missing point must arrive as null,
    // not as undefined.
    const QJSValue shown = engine.toScriptValue(points);
    EXPECT_TRUE(shown.property(0).hasProperty("x"));
    EXPECT_TRUE(shown.property(1).isNull());
}

TEST_F(EqGraphsTest, RoomAndTargetTextsNeedALevelForEveryDrawnFrequency)
{
    Zq8PEQGraphItem item;
    item.setSize(QSizeF(400, 200));
    item.setPoName("AutoEQ1");
    item.setBandCount(1);
    item.setBandColors(QStringList{"#E341B5"});
    item.componentCompleted();
    QSignalSpy curves(&item.plotter(), &Zq8PEQCurvePlotter::curvesChanged);
    ASSERT_TRUE(pastStartupHold(curves));
    const auto drawn = [&item](const QString& room) {
        item.setRoomCurveString(room);
        item.setShowRoomCurve(true);
        QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        item.paint(&painter);
        // The painter has to finish before the pixel is read from its image.
        painter.end();
        // 6 dB over the room: a grey fill above the middle line at 1 kHz.
        const int x = static_cast<int>(item.plotter().frequencyToX(1000));
        // 6 dB on a 100 pixel half reaches 30 pixels up, so a row 15 above the middle lies well
        // inside the fill.
        return image.pixelColor(x, 100 - 15) != QColor(Qt::black);
    };
    // With one level too few, the whole text draws nothing, not a shortened curve.
    EXPECT_FALSE(drawn(repeated(624, "6").join(' ')));
    EXPECT_TRUE(drawn(repeated(625, "6").join(' ')));
}

TEST_F(EqGraphsTest, GraphicEqKnobsAndStrokes)
{
    Zq8GEQGraphItem item;
    item.setSize(QSizeF(620, 480));
    item.setPoName("GEQ1");
    item.componentCompleted();
    // Knobs are spaced by a 32nd of the width and bars by a 31st. Band 30 stands at 581.25, cut to
    // 581, while its bar begins at 600.
    EXPECT_EQ(item.bands().controlPoint(30).x(), static_cast<int>(620.0 * 30 / 32));
    EXPECT_EQ(item.bands().controlPoint(0).x(), 0);

    const double step = 620.0 / 31;
    // A stroke is given by its first and last x and one row. The extra pixel puts both ends inside
    // their bands (41 in band 2, 121 in band 6) and not on a border. Row 0 is +12 dB.
    item.reDrawBands(static_cast<int>(2 * step) + 1, static_cast<int>(6 * step) + 1, 0);
    ASSERT_TRUE(waitUntil([this] { return lines().size() >= 5; }));
    const QStringList labels = item.bands().bandLabels();
    QByteArrayList up;
    for (int band = 2; band <= 6; ++band)
        up << setLine("GEQ1", labels.at(band), "12");
    // Comparing the whole list also fixes the order, left to right like the stroke, and that no
    // other band was sent.
    EXPECT_EQ(lines(), up);
    // The bars take the stroke's value at once, without waiting for an answer.
    EXPECT_EQ(item.bands().values().value(labels.at(4)), 12.0f);
    EXPECT_EQ(item.bands().values().value(labels.at(7)), 0.0f);
    // The knobs stand on their bars before the processor says anything.
    const int top = static_cast<int>(item.bands().boundRectangle().height());
    EXPECT_EQ(item.bands().controlPoint(4).y(), top);
    EXPECT_EQ(item.bands().controlPoint(7).y(), 0);
    // A knob moved sets its bar too.
    item.bands().setBandFromPoint(7, 0, 0);
    // The x of 0 did not matter: a band of the graphic equaliser has a fixed frequency, and only
    // the height counts.
    EXPECT_EQ(item.bands().values().value(labels.at(7)), 12.0f);
    EXPECT_EQ(item.bands().controlPoint(7).y(), top);
    // The knob's own command has to be out before the spy is cleared, or it would be counted with
    // the next stroke.
    ASSERT_TRUE(waitUntil([this] { return lines().size() >= 6; }));

    sent.clear();
    // A stroke from right to left at the middle row of 480, which is 0 dB. Its commands follow the
    // finger, from band 6 down to band 2.
    item.reDrawBands(static_cast<int>(6 * step) + 1, static_cast<int>(2 * step) + 1, 240);
    ASSERT_TRUE(waitUntil([this] { return lines().size() >= 5; }));
    QByteArrayList down;
    for (int band = 6; band >= 2; --band)
        down << setLine("GEQ1", labels.at(band), "0");
    EXPECT_EQ(lines(), down);

    // Less than two bands apart: only the band under the finger.
    sent.clear();
    // Row 120 of 480 is 12 - 24 x 120 / 480 = 6 dB. Bands 9 and 10 are neighbours, so band 10,
    // where the finger is now, is the one that is set.
    item.reDrawBands(static_cast<int>(9 * step) + 1, static_cast<int>(10 * step) + 1, 120);
    ASSERT_TRUE(waitUntil([this] { return !lines().isEmpty(); }));
    // The extra time would let a command for a second band appear before the list is compared.
    KstTest::runEvents(150);
    EXPECT_EQ(lines(), QByteArrayList{setLine("GEQ1", labels.at(10), "6")});
}

TEST_F(EqGraphsTest, AStrokesGainMeetsTheFingerAtEveryHeight)
{
    Zq8GEQGraphItem item;
    // The gain is 12 - 24 x row / height: row 75 of 300 is 6 dB. Rows above or below the item are
    // limited to ±12 dB, as a finger can leave it during a stroke.
    const struct
    {
        double height;
        int y;
        float gain;
    } rows[] = {{480, 0, 12}, {480, 480, -12}, {480, 240, 0}, {300, 0, 12}, {300, 150, 0}, {300, 75, 6},
                {300, -40, 12}, {300, 400, -12}};
    for (const auto& row : rows) {
        // The item is resized without being completed; the gain has to follow the current height,
        // not the one it had first.
        item.setSize(QSizeF(620, row.height));
        EXPECT_FLOAT_EQ(item.gainAtRow(row.y), row.gain) << row.height << " " << row.y;
    }
}

TEST_F(EqGraphsTest, GraphicEqBarsRunFromRedOrangeToYellow)
{
    Zq8GEQGraphItem item;
    item.setSize(QSizeF(620, 480));
    item.setPoName("GEQ2");
    item.componentCompleted();
    const QStringList labels = item.bands().bandLabels();
    // 6 dB of 12 on a half of 240 pixels is a bar 120 high, so the samples 20 above and 40 below
    // the middle fall inside their bars.
    deliver("GEQ2", labels.first(), "6.0dB");
    deliver("GEQ2", labels.last(), "-6.0dB");
    QImage image(620, 480, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        item.paint(&painter);
    }
    const double step = 620.0 / 31;
    EXPECT_EQ(image.pixelColor(static_cast<int>(step / 2), 240 - 20), QColor(255, 25, 0));
    // Green rises by 7 per band from 25, so band 30 has 25 + 7 x 30 = 235.
    EXPECT_EQ(image.pixelColor(static_cast<int>(30 * step + step / 2), 240 + 40), QColor(255, 235, 0));
    // 0 dB: a 2-pixel bar just below the middle.
    EXPECT_EQ(image.pixelColor(static_cast<int>(15 * step + step / 2), 242), QColor(255, 25 + 7 * 15, 0));
    EXPECT_EQ(image.pixelColor(static_cast<int>(15 * step + step / 2), 238), QColor(Qt::black));
}

TEST_F(EqGraphsTest, EachGraphicEqValueRestartsTheRepaintWait)
{
    Zq8GEQGraphItem item;
    // Looks only at the item's direct children, so that a timer belonging to one of its inner
    // objects is not taken for this one.
    QTimer* repaint = item.findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(repaint, nullptr);
    QMap<QString, float> values;
    item.onCurvesChanged(values);
    // Without the restart about 10 ms would be left.
    QThread::msleep(40);
    // The sleep ran no events, so the timer could not have fired and been started afresh; a long
    // remaining time can come only from this call.
    item.onCurvesChanged(values);
    EXPECT_GT(repaint->remainingTime(), Zq8GEQGraphItem::RepaintMs / 2);
}

// Adds a plotter helper to the link fixture. Curve values here count from the middle line, so with
// a height of 400 the top edge is 200 and a notch's depth is 200 minus its value.
class HwlPlotterTest : public EqGraphsTest
{
protected:
    // A feedback suppressor's plotter on a plot of width x height/2, past its start-up hold.
    void start(Zq8HwlCurvePlotter& plotter, const QString& poName, double width, double height)
    {
        // Connected before initialise, so no announcement can be missed.
        QSignalSpy curves(&plotter, &Zq8HwlCurvePlotter::curvesChanged);
        plotter.initialise(poName, 12);
        plotter.setBoundRectangle(QRectF(0, 0, width, height / 2));
        // ASSERT leaves only this helper, not the test that called it, so after a failed wait the
        // test goes on with its own checks.
        ASSERT_TRUE(pastStartupHold(curves));
    }
};

TEST_F(HwlPlotterTest, ANotchHangsFromTheTopAndAnUnusedFilterDrawsNothing)
{
    Zq8HwlCurvePlotter plotter;
    start(plotter, "Hwl2", 600, 400);
    const QMap<float, float>& unused = plotter.curves().at(1);
    // One point for each pixel column, 0 to 599, even for a filter that was never set.
    ASSERT_EQ(unused.size(), 600);
    EXPECT_EQ(unused.firstKey(), 0.0f);
    EXPECT_EQ(unused.lastKey(), 599.0f);
    for (float value : unused)
        ASSERT_EQ(value, 200.0f);

    QSignalSpy curves(&plotter, &Zq8HwlCurvePlotter::curvesChanged);
    deliver("Hwl2", "Band_1_Frequency", "1.00kHz");
    deliver("Hwl2", "Band_1_Q", "8.00");
    deliver("Hwl2", "Band_1_Gain", "-12.0dB");
    // Each of the three new values recomputes and announces once.
    EXPECT_EQ(curves.size(), 3);
    deliver("Hwl2", "Band_1_Gain", "-12.0dB");
    EXPECT_EQ(curves.size(), 3);
    // At x = W log10(50) / 3 the notch reaches 60 % of the item's height.
    const float x = std::round(static_cast<float>(600 * std::log10(50.0) / 3));
    const float value = plotter.curves().at(0).value(x);
    // -12 dB of a 20 dB range is 60 %, or 240 of 400 pixels. The column is 340, on an axis of
    // three decades from 20 Hz to 20 kHz, shorter than the parametric one.
    EXPECT_NEAR(200 - value, 0.6 * 400, 2.0);
    // x = 300 is 632.46 Hz: a filter there has its cut at that column.
    deliver("Hwl2", "Band_2_Frequency", "632.46Hz");
    deliver("Hwl2", "Band_2_Q", "8.00");
    deliver("Hwl2", "Band_2_Gain", "-30.0dB");
    const QMap<float, float>& deep = plotter.curves().at(1);
    EXPECT_NEAR(200 - deep.value(300), 400, 1e-3); // clamped at -20 dB: the bottom edge
    // Column 250 is nearer to the cut at 300 than column 200, so the curve must be deeper there.
    EXPECT_GT(200 - deep.value(250), 200 - deep.value(200));
}

TEST_F(HwlPlotterTest, TheItemPaintsOnlyItsNotches)
{
    Zq8HwlGraphItem item;
    item.setSize(QSizeF(600, 400));
    item.setPoName("Hwl3");
    item.setBandCount(12);
    item.setBandColors(repeated(12, "#4FA3F7"));
    // The spy has to exist before the item is completed, which is where the plotter is started.
    QSignalSpy curves(&item.plotter(), &Zq8HwlCurvePlotter::curvesChanged);
    item.componentCompleted();
    ASSERT_TRUE(pastStartupHold(curves));
    const auto paint = [&item] {
        QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        item.paint(&painter);
        return image;
    };
    // Unused filters lie along the top edge: below it nothing is drawn.
    const QImage flat = paint().copy(0, 1, 600, 399);
    // Same size and format as the cropped picture, as QImage compares these along with the pixels.
    QImage empty(600, 399, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    EXPECT_EQ(flat, empty);
    deliver("Hwl3", "Band_1_Frequency", "1.00kHz");
    deliver("Hwl3", "Band_1_Q", "8.00");
    deliver("Hwl3", "Band_1_Gain", "-12.0dB");
    const QImage notch = paint();
    const int x = static_cast<int>(std::round(600 * std::log10(50.0) / 3));
    // The notch reaches down to about row 240, so row 100 is painted and row 300 is not.
    EXPECT_NE(notch.pixelColor(x, 100).alpha(), 0);
    EXPECT_EQ(notch.pixelColor(x, 300).alpha(), 0);
}

} // namespace
