// The crossover graph at 1024 px with six bands: what one band's new value
// costs the plotter (its curve computed again) and what painting all six
// curves costs the graph item.
#include "graphs/CrossoverCurvePlotter.h"
#include "graphs/CrossoverGraphItem.h"
#include "link/TCPAdaptor.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Five ways and the sub. The loop in sixBandGraph names indices 0 to 4 Band_1_ to Band_5_ and
// index 5 Sub_, so a new count needs changes there too.
constexpr int Bands = 6;
constexpr int Width = 1024;
constexpr int Height = 600;

void needApplication()
{
    // Static, because QGuiApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 3;
    static char name[] = "CrossoverGraphBench";
    static char platform[] = "-platform";
    static char offscreen[] = "offscreen";
    static char* argv[] = {name, platform, offscreen, nullptr};
    static QGuiApplication application(argc, argv);
}

void fromProcessor(const QString& svName, const QString& value)
{
    // Emits the link's own signal, so a record reaches the graph without any connection to a
    // processor.
    emit TCPAdaptor::instance()->dataAvailable(DataFromDevice("XOver", svName, QString(), value, "set"));
}

// A graph of five ways and a sub, bands an octave and a half apart, its start-up over.
CrossoverGraphItem& sixBandGraph()
{
    static QTemporaryDir home;
    // Built once, never deleted and shared by both benchmarks. needApplication must have run
    // before the first call.
    static CrossoverGraphItem* item = [] {
        // Set before the settings are opened below, so that what is stored under this folder lands
        // in the temporary one.
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        Zq8Settings().setValue(SettingsKeys::CurrentPOData,
                               R"({"POName": "XOver", "Attributes": {"NumBands": 5, "NumSubCabinets": 1}})");
        auto* graph = new CrossoverGraphItem;
        graph->setSize(QSizeF(Width, Height));
        graph->setPoName("XOver");
        graph->setBandCount(Bands);
        graph->setIsSubPresent(true);
        graph->setBandColors(QStringList({"#E341B5", "#4FA3F7", "#5ED38B", "#F5A623", "#B07CF2", "#F25C54"}));
        graph->componentCompleted();
        // Seven corners bound six bands: band i runs from corners[i] to corners[i + 1], so index
        // 2, Band_3_, gets 270Hz to 810Hz.
        const char* corners[] = {"30.0Hz", "90.0Hz", "270Hz", "810Hz", "2.43kHz", "7.29kHz", "20.0kHz"};
        for (int band = 0; band < Bands; ++band) {
            const QString prefix = band < 5 ? QStringLiteral("Band_%1_").arg(band + 1) : QStringLiteral("Sub_");
            fromProcessor(prefix + "HPType", "LR 24");
            fromProcessor(prefix + "LPType", "BW 18");
            fromProcessor(prefix + "HPFrequency", corners[band]);
            fromProcessor(prefix + "LPFrequency", corners[band + 1]);
        }
        graph->plotter()->timerTick();
        return graph;
    }();
    return *item;
}

void BM_OneBandChange(benchmark::State& state)
{
    needApplication();
    CrossoverGraphItem& graph = sixBandGraph();
    // Alternating two values makes every record a change; neither equals the 810Hz set at the
    // start.
    const QString values[] = {QStringLiteral("1.00kHz"), QStringLiteral("1.20kHz")};
    int i = 0;
    for (auto _ : state)
        fromProcessor("Band_3_LPFrequency", values[i++ % 2]);
    // Index 2 is Band_3_, the band being changed.
    benchmark::DoNotOptimize(graph.plotter()->curves().at(2).size());
}
BENCHMARK(BM_OneBandChange)->Unit(benchmark::kMicrosecond);

void BM_PaintSixBands(benchmark::State& state)
{
    needApplication();
    CrossoverGraphItem& graph = sixBandGraph();
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Clearing the image and opening the painter are part of the measured time.
        image.fill(Qt::black);
        QPainter painter(&image);
        graph.paint(&painter);
    }
}
BENCHMARK(BM_PaintSixBands)->Unit(benchmark::kMicrosecond);

} // namespace
