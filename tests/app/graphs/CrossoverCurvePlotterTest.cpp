// The crossover plotter without a processor: the link's records are handed
// to its band controls as the processor would send them.

#include "graphs/CrossoverCurvePlotter.h"
#include "graphs/CrossoverGraphItem.h"
#include "appsupport/ClientTest.h"
#include "appsupport/EventWait.h"
#include "controls/Zq8Control.h"
#include "link/TCPAdaptor.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using KstTest::waitUntil;

// A crossover of two ways and a sub.
const QString TwoWaysAndSub = QStringLiteral(R"({"POName": "XOver", ".type": "IIR Mono 2-Way with Mono Sub",
    "Attributes": {"NumBands": 2, "NumSubCabinets": 1}})");

// Emits the signal that the link gives for a processor's message. The block is fixed to XOver, so
// it reaches controls bound to that name. Delivery is direct: the tests read the new value right
// after the call, without running events.
void fromProcessor(const QString& svName, const QString& value)
{
    emit TCPAdaptor::instance()->dataAvailable(DataFromDevice("XOver", svName, QString(), value, "set"));
}

QString svNameOf(const CrossoverCurvePlotter& plotter, int band, const char* role)
{
    const auto* control = qobject_cast<const Zq8Control*>(plotter.bandControl(band, QString::fromLatin1(role)));
    return control ? control->svName() : QStringLiteral("<none>");
}

// How often the plotter announced its curves.
struct CurvesCount
{
    // The lambda holds the address of this counter, so the counter must stay where it was built
    // for as long as the plotter may still emit.
    explicit CurvesCount(CrossoverCurvePlotter& plotter)
    {
        QObject::connect(&plotter, &CrossoverCurvePlotter::curvesChanged, &plotter,
                         [this](QList<QMap<float, float>>&) { ++n; });
    }
    int count() const { return n; }
    int n = 0;
};

class CrossoverCurvePlotterTest : public KstTest::ClientTest
{
protected:
    void openBlock(const QString& json) { Zq8Settings().setValue(SettingsKeys::CurrentPOData, json); }
    // Initialised on an 800 x 200 plot, its start-up over.
    void start(CrossoverCurvePlotter& plotter, int bands)
    {
        plotter.initialise("XOver", bands);
        plotter.setBoundRectangle(QRectF(0, 0, 800, 200));
        // Band 0 has points once the start-up delay is over; from then on a value redraws its band
        // at once. An ASSERT in a helper leaves only the helper, so the calling test would go on
        // after a failure.
        ASSERT_TRUE(waitUntil([&] { return !plotter.curves().value(0).isEmpty(); }));
    }
};

TEST_F(CrossoverCurvePlotterTest, BandsPastTheWaysAreTheSubOrUnbound)
{
    openBlock(TwoWaysAndSub);
    CrossoverCurvePlotter plotter;
    plotter.initialise("XOver", 3);
    // Plotter bands count from 0 and state variables from 1, so index 0 is Band_1 and index 1 is
    // Band_2. Index 2 lies past the two ways and takes the Sub_ names because the block has a sub.
    EXPECT_EQ(svNameOf(plotter, 0, "HPFrequency"), QStringLiteral("Band_1_HPFrequency"));
    EXPECT_EQ(svNameOf(plotter, 1, "LPType"), QStringLiteral("Band_2_LPType"));
    EXPECT_EQ(svNameOf(plotter, 2, "Gain"), QStringLiteral("Sub_Gain"));
    EXPECT_EQ(svNameOf(plotter, 2, "Polarity"), QStringLiteral("Sub_Polarity"));
    EXPECT_EQ(plotter.curves().size(), 3);

    openBlock(R"({"Attributes": {"NumBands": 2, "NumSubCabinets": 0}})");
    CrossoverCurvePlotter noSub;
    noSub.initialise("XOver", 3);
    EXPECT_EQ(svNameOf(noSub, 2, "Gain"), QString());
}

TEST_F(CrossoverCurvePlotterTest, ValuesOfTheFirstTenthOfASecondAreDrawnAtOnce)
{
    openBlock(TwoWaysAndSub);
    CrossoverCurvePlotter plotter;
    const CurvesCount curves(plotter);
    plotter.initialise("XOver", 3);
    plotter.setBoundRectangle(QRectF(0, 0, 800, 200));
    fromProcessor("Band_1_HPFrequency", "1.00kHz");
    fromProcessor("Band_1_HPType", "BW 24");
    fromProcessor("Band_1_LPType", "Flat");
    // All three values came within the start-up delay, so they are stored but nothing is drawn
    // yet.
    EXPECT_EQ(curves.count(), 0);
    EXPECT_TRUE(plotter.curves().at(0).isEmpty());

    // When the delay ends each of the three bands is announced once: 3 signals, not one for each
    // value received.
    ASSERT_TRUE(waitUntil([&] { return curves.count() == 3; }));
    const QMap<float, float>& band1 = plotter.curves().at(0);
    ASSERT_EQ(band1.size(), 201);
    EXPECT_EQ(band1.firstKey(), 0.0f);
    EXPECT_EQ(band1.lastKey(), 800.0f);
    EXPECT_EQ(band1.last(), 0.0f);
    // -24.1 dB at 500 Hz: 2 * 200 * (60 - 24.1) / 80.
    const CrossoverResponse& response = plotter.response();
    // A fourth-order Butterworth high-pass at 1 kHz, one octave below its corner: 10 * log10(1 +
    // 2^8) = 24.10 dB down. The flat low-pass takes nothing off.
    EXPECT_NEAR(response.bandLevel(500.0f, 0), -24.10f, 0.01f);
    // The lookup needs 400 to be a key of the map exactly, because value() returns 0 for a missing
    // key.
    EXPECT_NEAR(band1.value(400.0f), response.levelToY(response.bandLevel(response.xToFrequency(400.0f), 0)), 1e-4f);
}

TEST_F(CrossoverCurvePlotterTest, EveryValueRedrawsItsBandAndZeroIsTheWidestSetting)
{
    openBlock(TwoWaysAndSub);
    CrossoverCurvePlotter plotter;
    // Start-up is finished before the counter is attached, so its own announcements are not among
    // the four expected below.
    start(plotter, 3);
    const CurvesCount curves(plotter);
    fromProcessor("Band_2_LPFrequency", "0.0Hz");
    // A frequency of zero turns into the end of the range that lets everything through: 20 kHz for
    // a low-pass and, below, 16 Hz for a high-pass. The gain of 30 dB is held at the limit of 20.
    EXPECT_EQ(plotter.response().band(1)->lpFrequency, 20000.0f);
    fromProcessor("Band_2_HPFrequency", "0.0Hz");
    EXPECT_EQ(plotter.response().band(1)->hpFrequency, 16.0f);
    fromProcessor("Sub_Gain", "30.0dB");
    EXPECT_EQ(plotter.response().band(2)->gain, 20.0f);
    // Polarity enters no curve but still redraws its band.
    fromProcessor("Band_1_Polarity", "Inverted");
    EXPECT_EQ(curves.count(), 4);
}

TEST_F(CrossoverCurvePlotterTest, MoreBandsThanTheGraphHoldsAreRefused)
{
    openBlock(R"({"Attributes": {"NumBands": 8, "NumSubCabinets": 0}})");
    CrossoverCurvePlotter plotter;
    plotter.initialise("XOver", 8);
    // Too many bands are refused as a whole and not cut down to what fits: no bands, no curves,
    // and a null control for any caller that asks.
    EXPECT_EQ(plotter.bandCount(), 0);
    EXPECT_TRUE(plotter.curves().isEmpty());
    EXPECT_EQ(plotter.bandControl(6, "Gain"), nullptr);
}

TEST_F(CrossoverCurvePlotterTest, TheGraphColoursTheSubWithTheSixthColour)
{
    openBlock(TwoWaysAndSub);
    CrossoverGraphItem item;
    item.setSize(QSizeF(400, 200));
    item.setPoName("XOver");
    item.setBandCount(3);
    item.setIsSubPresent(true);
    const QStringList palette = {"#E341B5", "#4FA3F7", "#5ED38B", "#F5A623", "#B07CF2", "#F25C54"};
    // The palette has six entries and the graph three bands. The sub is band index 2 but must take
    // entry 5, not entry 2.
    item.setBandColors(palette);
    item.componentCompleted();
    // Three bands side by side: 16-100 Hz, 300-1 kHz, 3-20 kHz.
    const char* bands[][3] = {{"Band_1", "16.0Hz", "100Hz"}, {"Band_2", "300Hz", "1.00kHz"}, {"Sub", "3.00kHz", "20.0kHz"}};
    // The bands do not overlap and have steep filters, so at a frequency inside one of them the
    // other two contribute next to nothing to the picture.
    for (const auto& band : bands) {
        const QString prefix = QString::fromLatin1(band[0]) + "_";
        fromProcessor(prefix + "HPType", "LR 48");
        fromProcessor(prefix + "LPType", "LR 48");
        fromProcessor(prefix + "HPFrequency", band[1]);
        fromProcessor(prefix + "LPFrequency", band[2]);
    }
    QSignalSpy repainted(&item, &CrossoverGraphItem::repainted);
    ASSERT_TRUE(waitUntil([&] { return item.plotter()->curves().value(2).size() > 1; }));

    // The image has the size of the item, so an x from the plotter is also a pixel column.
    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    item.paint(&painter);
    painter.end();
    // The item is in no window, so the direct paint call above is the only painting, and it
    // signals once.
    EXPECT_EQ(repainted.count(), 1);
    const auto hueAt = [&](float hz) {
        const int x = qRound(item.plotter()->response().frequencyToX(hz));
        // Row 190 of 200 is close to the bottom edge, inside the coloured area of a band. Hues are
        // compared because blending a translucent colour over black darkens it but keeps its hue,
        // apart from rounding.
        return image.pixelColor(x, 190).hue();
    };
    EXPECT_NEAR(hueAt(40), QColor(palette[0]).hue(), 3);
    EXPECT_NEAR(hueAt(550), QColor(palette[1]).hue(), 3);
    EXPECT_NEAR(hueAt(8000), QColor(palette[5]).hue(), 3);
}

TEST_F(CrossoverCurvePlotterTest, TheGraphKeepsItsFirstBindingAndNoStateVariableName)
{
    openBlock(TwoWaysAndSub);
    CrossoverGraphItem item;
    item.setPoName("XOver");
    item.setBandCount(2);
    item.componentCompleted();
    // Attached after the first name was set and the graph completed, so it counts the second name
    // alone.
    QSignalSpy renamed(&item, &CrossoverGraphItem::poNameChanged);
    item.setPoName("Other");
    item.setSvName("Band_1_Gain");
    EXPECT_EQ(renamed.count(), 1);
    EXPECT_EQ(item.svName(), QString());
    // The item accepts and announces the new name, but the plotter and its controls stay bound to
    // the block they had on completion. A graph for another block therefore needs a new item.
    EXPECT_EQ(item.plotter()->poName(), QStringLiteral("XOver"));
    EXPECT_EQ(qobject_cast<Zq8Control*>(item.plotter()->bandControl(0, "Gain"))->poName(), QStringLiteral("XOver"));
}

} // namespace
