// What the equaliser graphs cost on a 1024 px wide plot: one band change of a
// 14-band parametric EQ (its curve and the combined curve, from the record
// reaching the band's control) and the paint of all curves into an image;
// the graphic EQ's 31 bars; one filter change of the feedback suppressor.
#include "BenchApplication.h"
#include "graphs/Zq8GEQBands.h"
#include "graphs/Zq8GEQGraphItem.h"
#include "graphs/Zq8HwlCurvePlotter.h"
#include "graphs/Zq8PEQCurvePlotter.h"
#include "graphs/Zq8PEQGraphItem.h"
#include "link/TCPAdaptor.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int PlotWidth = 1024;
// The graph items get the full height, while the plotters used on their own get half of it, 256.
constexpr int PlotHeight = 512;
// Palette holds one colour for each of these bands, so the two change together.
constexpr int EqBands = 14;

const QStringList Palette{"#E341B5", "#4FA3F7", "#5ED38B", "#F5A623", "#B07CF2", "#F25C54", "#3DD6D0",
                          "#F2E14C", "#8FD14F", "#FF7FA8", "#7F9CF5", "#D98E4A", "#9AD0EC", "#C3E88D"};

void needApplication()
{
    // Must come before the application object is made, because Qt picks its platform then. A
    // platform already set in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KstBench::needApplication<QGuiApplication>("EqGraphsBench");
}

// A signal is not stored for later listeners, so a plotter or item has to exist and know its
// object name before its records are sent.
void deliver(const QString& poName, const QString& svName, const QString& value)
{
    emit TCPAdaptor::instance()->dataAvailable(DataFromDevice(poName, svName, QString(), value, QStringLiteral("set")));
}

// Bells spread over the band, every one in use.
void fillParametricBands(const QString& poName)
{
    for (int i = 0; i < EqBands; ++i) {
        const QString band = QStringLiteral("Band_%1_").arg(i + 1);
        // Each band sits 1.45 times above the last: 30 Hz for the first, about 3.76 kHz for the
        // fourteenth.
        deliver(poName, band + "Frequency", QString::number(30.0 * std::pow(1.45, i)) + "Hz");
        // Signs alternate and sizes run from 3 to 7, giving 3.0dB, -4.0dB, 5.0dB and so on. The
        // numbers are whole, which is why the decimal can be added as text.
        deliver(poName, band + "Gain", QString::number((i % 2 ? -1 : 1) * (3 + i % 5)) + ".0dB");
        // Cycles through 0.7, 1.0, 1.3 and 1.6.
        deliver(poName, band + "Q", QString::number(0.7 + 0.3 * (i % 4)));
        deliver(poName, band + "Slope", QStringLiteral("6"));
        deliver(poName, band + "Type", QStringLiteral("Bell"));
    }
}

void BM_PeqOneBandChange(benchmark::State& state)
{
    needApplication();
    Zq8PEQCurvePlotter plotter;
    plotter.configure(QStringLiteral("PEQBench"), EqBands);
    plotter.setBoundRectangle(QRectF(0, 0, PlotWidth, PlotHeight / 2));
    fillParametricBands(QStringLiteral("PEQBench"));
    plotter.timerTick();
    // Counts on over all iterations and picks both band and value: 0 to 13 set each band to
    // -4.5dB, 14 to 27 set each to 4.5dB. The starting gains are whole numbers, so the first round
    // changes every band too.
    int i = 0;
    for (auto _ : state) {
        // Each change a new value, so each one recomputes.
        deliver(QStringLiteral("PEQBench"), QStringLiteral("Band_%1_Gain").arg(i % EqBands + 1),
                QString::number((i / EqBands) % 2 ? 4.5 : -4.5) + "dB");
        benchmark::DoNotOptimize(plotter.curves().last().size());
        ++i;
    }
}
BENCHMARK(BM_PeqOneBandChange)->Unit(benchmark::kMicrosecond);

void BM_PeqPaint(benchmark::State& state)
{
    needApplication();
    Zq8PEQGraphItem item;
    item.setSize(QSizeF(PlotWidth, PlotHeight));
    item.setPoName(QStringLiteral("PEQPaint"));
    item.setBandCount(EqBands);
    item.setBandColors(Palette);
    // Called by hand, as no QML engine creates the item here; size, name, bands and colours are
    // set before it.
    item.componentCompleted();
    fillParametricBands(QStringLiteral("PEQPaint"));
    // The tick is given directly because no event loop runs here, and before the loop so that it
    // stays out of the paint time.
    item.plotter().timerTick();
    QImage image(PlotWidth, PlotHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Without this, each paint would blend over the one before. The clearing counts in the
        // time.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        item.paint(&painter);
    }
}
BENCHMARK(BM_PeqPaint)->Unit(benchmark::kMicrosecond);

void BM_GeqRedraw(benchmark::State& state)
{
    needApplication();
    Zq8GEQGraphItem item;
    item.setSize(QSizeF(PlotWidth, PlotHeight));
    item.setPoName(QStringLiteral("GEQBench"));
    item.componentCompleted();
    // The item's own labels serve as the state variable names, so the records match its bands.
    const QStringList labels = item.bands().bandLabels();
    // Levels climb by 1 dB from -12 to 12 and then start again: index 0 gives -12.0dB, 24 gives
    // 12.0dB and 25 gives -12.0dB.
    for (int i = 0; i < labels.size(); ++i)
        deliver(QStringLiteral("GEQBench"), labels.at(i), QString::number(i % 25 - 12) + ".0dB");
    QImage image(PlotWidth, PlotHeight, QImage::Format_ARGB32_Premultiplied);
    // No record arrives inside the loop, so this times drawing the same levels again.
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        item.paint(&painter);
    }
}
BENCHMARK(BM_GeqRedraw)->Unit(benchmark::kMicrosecond);

void BM_HwlOneFilterChange(benchmark::State& state)
{
    needApplication();
    Zq8HwlCurvePlotter plotter;
    plotter.initialise(QStringLiteral("HwlBench"), 12);
    plotter.setBoundRectangle(QRectF(0, 0, PlotWidth, PlotHeight / 2));
    // Twelve equal cuts of 9 dB, 100 Hz apart from 100 Hz to 1200 Hz.
    for (int i = 0; i < 12; ++i) {
        const QString band = QStringLiteral("Band_%1_").arg(i + 1);
        deliver(QStringLiteral("HwlBench"), band + "Frequency", QString::number(100 * (i + 1)) + "Hz");
        deliver(QStringLiteral("HwlBench"), band + "Q", QStringLiteral("8"));
        deliver(QStringLiteral("HwlBench"), band + "Gain", QStringLiteral("-9.0dB"));
    }
    plotter.timerTick();
    // Works as in BM_PeqOneBandChange with rounds of 12: -12.5dB for 0 to 11, then -6.5dB for 12
    // to 23. Neither equals the starting -9.0dB, so the first round also changes each filter.
    int i = 0;
    for (auto _ : state) {
        deliver(QStringLiteral("HwlBench"), QStringLiteral("Band_%1_Gain").arg(i % 12 + 1),
                QString::number((i / 12) % 2 ? -6.5 : -12.5) + "dB");
        benchmark::DoNotOptimize(plotter.curves().first().size());
        ++i;
    }
}
BENCHMARK(BM_HwlOneFilterChange)->Unit(benchmark::kMicrosecond);

} // namespace
