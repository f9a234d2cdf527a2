// The processing screens in the application's window, on the model host:
//  - the analyser page at its 50 ms poll while sensor reports of every band
//    move it: the GUI thread's processor time per frame drawn (link, page,
//    bindings and event loop together), frames and band updates per second;
//  - a home cell's click to the parametric EQ page complete: the page loaded
//    and its graph drawn once with the processor's bands.
// Run under a display (xvfb-run) as the window tests do.
#include "BenchApplication.h"
#include "appsupport/ClientSandbox.h"
#include "appsupport/EventWait.h"
#include "appsupport/MainWindowDriver.h"
#include "appsupport/SharedModelHost.h"
#include "link/DataFromDevice.h"
#include "link/TCPAdaptor.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "store/AppDataStore.h"

#include <QElapsedTimer>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

constexpr int WindowMs = 3000;

void needApplication()
{
    // The window driver clicks through QTest, which needs the widgets application.
    KstBench::needApplication<QApplication>("ScreensBench");
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The application's window logged in to the shared model host, on its home page.
struct Window
{
    Window()
    {
        Zq8Settings().setValue(SettingsKeys::ConsolePort, QString::number(KstTest::SharedModelHost::get().port()));
        Zq8Settings().setValue(QStringLiteral("Startup/Processor"), QStringLiteral("discovery"));
        store = std::make_unique<AppDataStore>();
        driver = std::make_unique<KstTest::MainWindowDriver>(
            std::vector<ViewLoader::ContextObject>{{QStringLiteral("appDataStore"), store.get()}});
        driver->sendGuiSignal("ConnectDevice",
                              "127.0.0.1:" + QString::fromStdString(KstTest::SharedModelHost::user()));
        if (!driver->waitForPage("Zq8HomeScreen.qml", 30000))
            throw std::runtime_error("the home page did not open");
    }
    ~Window()
    {
        TCPAdaptor::instance()->doDisconnect();
        KstTest::waitUntil([] { return !TCPAdaptor::instance()->isConnected(); });
    }

    AppDataStore* dataStore() const
    {
        auto* own = driver->root()->findChild<AppDataStore*>();
        return own ? own : store.get();
    }

    // What the block's home cell does before its command.
    void prepare(const char* block, const char* channel, int row)
    {
        auto console = KstTest::SharedModelHost::login();
        console->send("get \"\\\\Node\\Config\\SV\\Config\"\r\n");
        QString line = QString::fromStdString(console->readLine()).trimmed();
        const int start = line.indexOf(QStringLiteral("\" \""));
        line = line.mid(start + 3, line.size() - start - 4).replace(QLatin1Char('`'), QLatin1Char('"'));
        QJsonObject data = QJsonDocument::fromJson(line.toUtf8()).object().value(QLatin1String(block)).toObject();
        data.insert(QStringLiteral("POName"), QLatin1String(block));
        data.insert(QStringLiteral("type"), data.value(QStringLiteral(".type")));
        Zq8Settings().setValue(QStringLiteral("Data/CurrentPOData"),
                               QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Indented)));
        dataStore()->setPOName(QLatin1String(block));
        dataStore()->setChannelName(QLatin1String(channel));
        dataStore()->setChannelIndex(row);
    }

    bool home()
    {
        driver->sendGuiSignal("HomeButtonPressed");
        return driver->waitForPage("Zq8HomeScreen.qml");
    }

    KstTest::ClientSandbox sandbox;
    std::unique_ptr<AppDataStore> store;
    std::unique_ptr<KstTest::MainWindowDriver> driver;
};

// Reports every band of the analyser, all before its levels change, every period.
class BandFeeder
{
public:
    explicit BandFeeder(int periodMs)
        : m_thread([this, periodMs] {
            int round = 0;
            while (!m_stop) {
                for (int band = 0; band < 31; ++band) {
                    std::ostringstream report;
                    report << "Preset RTA da_RTApeak p_LevelMeter " << (-80 + (band * 7 + round * 11) % 70) << " "
                           << band;
                    KstTest::SharedModelHost::get().tell(report.str());
                }
                ++round;
                std::this_thread::sleep_for(std::chrono::milliseconds(periodMs));
            }
        })
    {
    }
    ~BandFeeder()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

void BM_AnalyserFrameAt50msPoll(benchmark::State& state)
{
    needApplication();
    Window window;
    BandFeeder feeder(20);
    window.prepare("RTA", "", 0);
    window.driver->sendGuiSignal("RTA", "RTA");
    if (!window.driver->waitForPage("ScreenRTA.qml"))
        throw std::runtime_error("the analyser did not open");
    long frames = 0;
    long updates = 0;
    QObject counting;
    QObject::connect(window.driver->window(), &QQuickWindow::frameSwapped, &counting, [&frames] { ++frames; });
    QMetaObject::Connection counted =
        QObject::connect(TCPAdaptor::instance(), &TCPAdaptor::dataAvailable, &counting, [&updates](DataFromDevice data) {
            if (data.poName == QLatin1String("RTA") && data.svName == QLatin1String("AllMeters"))
                ++updates;
        });
    if (!KstTest::waitUntil([&updates] { return updates > 3; }, 30000))
        throw std::runtime_error("the analyser's levels did not arrive");

    double guiMsPerFrame = 0;
    double framesPerSecond = 0;
    double updatesPerSecond = 0;
    for (auto _ : state) {
        frames = 0;
        updates = 0;
        const double cpuBefore = threadSeconds();
        KstTest::runEvents(WindowMs);
        const double cpu = threadSeconds() - cpuBefore;
        guiMsPerFrame = frames > 0 ? cpu * 1000.0 / static_cast<double>(frames) : 0;
        framesPerSecond = frames * 1000.0 / WindowMs;
        updatesPerSecond = updates * 1000.0 / WindowMs;
    }
    QObject::disconnect(counted);
    state.counters["gui_ms_per_frame"] = guiMsPerFrame;
    state.counters["frames_per_s"] = framesPerSecond;
    state.counters["band_updates_per_s"] = updatesPerSecond;
    window.home();
}
BENCHMARK(BM_AnalyserFrameAt50msPoll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_HomeCellToParametricEqPage(benchmark::State& state)
{
    needApplication();
    Window window;
    double lastMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!window.home())
            throw std::runtime_error("the home page did not open");
        KstTest::runEvents(200);
        // The home page's own cell when it has one, else what the cell does.
        const QString cell = QStringLiteral("home.cell.out.4.1");
        const bool hasCell = window.driver->waitForVisible(cell, 1000);
        if (!hasCell)
            window.prepare("PEQOut2", "out 11", 1);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        if (hasCell)
            window.driver->click(cell);
        else
            window.driver->sendGuiSignal("PEQ", "PEQOut2");
        if (!window.driver->waitForPage("Zq8PEQ.qml"))
            throw std::runtime_error("the EQ page did not open");
        // Complete: the graph has drawn the bands' points.
        if (!KstTest::waitUntil([&window] {
                const QQuickItem* point = window.driver->item(QStringLiteral("peq.point.1"));
                return point && point->isVisible();
            }))
            throw std::runtime_error("the EQ graph was not drawn");
        lastMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["last_ms"] = lastMs;
}
BENCHMARK(BM_HomeCellToParametricEqPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
