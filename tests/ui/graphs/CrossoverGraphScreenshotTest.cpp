// The crossover graph drawn in a real window: a scene with the graph item of
// a two-way crossover, its bands' values as the processor reports them, a
// screenshot kept, and each band's colour found on its side of the crossover.

#include "appsupport/ClientTest.h"
#include "appsupport/EventWait.h"
#include "appsupport/MainWindowDriver.h"
#include "graphs/CrossoverCurvePlotter.h"
#include "graphs/CrossoverGraphItem.h"
#include "link/TCPAdaptor.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "startup/QmlTypeRegistration.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>

#include <gtest/gtest.h>

namespace {

using KstTest::waitUntil;

// Puts made-up processor records on the link's dataAvailable signal and follows them through the
// graph item to the screen. The item in the QML scene hands the values to its plotter, whose
// response the test reads to know when they have arrived, and its repainted signal tells when they
// have been drawn. The stored object data and the QML types must be in place before the scene is
// loaded, and the window exposed before a picture is taken.
const char* const Scene = R"(
import QtQuick 2.15
import CrossoverGraphItem 1.0
Rectangle {
    width: 800; height: 400; color: "#0E0E0E"
    CrossoverGraphItem {
        id: graph
        objectName: "graph"
        anchors.fill: parent
        poName: "XOver2"
        bandCount: 2
        isSubPresent: false
        bandColors: ["#E341B5", "#4FA3F7", "#5ED38B", "#F5A623", "#B07CF2", "#F25C54"]
        onWidthChanged: dimensionsChanged()
        onHeightChanged: dimensionsChanged()
        Component.onCompleted: componentCompleted()
    }
}
)";

void fromProcessor(const QString& svName, const QString& value)
{
    // Emitting the adaptor's own signal makes the record look to its listeners like one received
    // over the link. The object name has to match the scene's poName.
    emit TCPAdaptor::instance()->dataAvailable(DataFromDevice("XOver2", svName, QString(), value, "set"));
}

class CrossoverGraphScreenshotTest : public KstTest::ClientTest
{};

TEST_F(CrossoverGraphScreenshotTest, EachBandsColourLiesOnItsSideOfTheCrossover)
{
    // Stored before the scene exists, and in agreement with it: two bands and no sub cabinets
    // here, bandCount 2 and isSubPresent false there.
    Zq8Settings().setValue(SettingsKeys::CurrentPOData,
                           R"({"POName": "XOver2", ".type": "IIR Mono 2-Way", "Attributes": {"NumBands": 2, "NumSubCabinets": 0}})");
    registerQmlTypes();
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    QDir().mkpath(KstTest::MainWindowDriver::screenshotFolder());
    QTemporaryDir folder;
    QFile scene(folder.filePath("CrossoverScene.qml"));
    ASSERT_TRUE(scene.open(QIODevice::WriteOnly));
    scene.write(Scene);
    // The view reads the scene from disk, so the file is closed first to have all of it written.
    scene.close();
    view.setSource(QUrl::fromLocalFile(scene.fileName()));
    view.show();
    ASSERT_TRUE(view.rootObject());
    ASSERT_TRUE(waitUntil([&view] { return view.isExposed(); }));
    auto* graph = view.rootObject()->findChild<CrossoverGraphItem*>("graph");
    ASSERT_TRUE(graph);

    // Band 1 up to 1 kHz, band 2 from 1 kHz.
    fromProcessor("Band_1_HPType", "LR 24");
    fromProcessor("Band_1_LPType", "LR 24");
    fromProcessor("Band_1_HPFrequency", "0.0Hz");
    fromProcessor("Band_1_LPFrequency", "1.00kHz");
    fromProcessor("Band_2_HPType", "LR 24");
    fromProcessor("Band_2_LPType", "LR 24");
    fromProcessor("Band_2_HPFrequency", "1.00kHz");
    fromProcessor("Band_2_LPFrequency", "0.0Hz");
    // The response counts bands from 0 and the names from 1, so band(1) is "Band_2"; its "1.00kHz"
    // has to arrive as 1000.
    ASSERT_TRUE(waitUntil([graph] { return graph->plotter()->response().band(1)->hpFrequency == 1000.0f; }));
    int repaints = 0;
    QObject::connect(graph, &CrossoverGraphItem::repainted, graph, [&repaints] { ++repaints; });
    ASSERT_TRUE(waitUntil([&repaints] { return repaints > 0; }));
    // Two more periods let a repaint still pending finish before the picture is taken.
    KstTest::runEvents(2 * CrossoverGraphItem::RepaintMs);

    const QImage picture = view.grabWindow();
    picture.save(KstTest::MainWindowDriver::screenshotFolder() + "/crossover.png");
    const CrossoverResponse& response = graph->plotter()->response();
    const int crossover = qRound(response.frequencyToX(1000.0f));
    const int y = picture.height() - 20;
    // Both points keep well away from the crossover. Were it at x = 400 in a picture 800 wide,
    // they would lie at 100 and 700, 20 above the bottom edge.
    const QColor left = picture.pixelColor(crossover / 4, y);
    const QColor right = picture.pixelColor(crossover + (picture.width() - crossover) * 3 / 4, y);
    // Only the hue is compared: blending a band's colour with the neutral grey background changes
    // its lightness and saturation but leaves the hue nearly as it was.
    EXPECT_NEAR(left.hue(), QColor("#E341B5").hue(), 4) << left.name().toStdString();
    EXPECT_NEAR(right.hue(), QColor("#4FA3F7").hue(), 4) << right.name().toStdString();

    // Several values within one repaint period: one repaint.
    repaints = 0;
    // The three values follow each other without the event loop running in between, so no repaint
    // timer can fire before the last one is in.
    fromProcessor("Band_1_Gain", "-3.0dB");
    fromProcessor("Band_2_Gain", "-3.0dB");
    fromProcessor("Band_1_LPFrequency", "1.20kHz");
    ASSERT_TRUE(waitUntil([&repaints] { return repaints > 0; }));
    KstTest::runEvents(3 * CrossoverGraphItem::RepaintMs);
    EXPECT_EQ(repaints, 1);
}

} // namespace
