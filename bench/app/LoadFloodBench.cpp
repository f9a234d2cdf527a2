// The application under a console peer that recalls presets back to back
// (50 Loads a second for 10 s, the factory presets in turn), the built
// executable run as a process in a home of its own on the offscreen
// platform, opened on its offline processor:
//  - BM_ResidentMemoryAfterLoadFlood: the resident memory when the peer stops
//    ("rss_MB_flood_end") and 10 s later ("rss_MB_settled"), against the
//    memory on home before it ("rss_MB_home"); the time is the SIGTERM's then;
//  - BM_SigtermDuringLoadFlood: the time from a SIGTERM 5 s into the flood to
//    the end of the process ("exit_code" 0 when it ended normally).
// MORAVEX_CLIENT in the environment names another executable (a release build,
// say) than the one built beside this program.
#include "BenchApplication.h"
#include "appsupport/ApplicationAtHome.h"
#include "appsupport/ClientProcess.h"
#include "support/LoadFloodPeer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

constexpr int HomeTimeoutMs = 120000;
constexpr int LoadsPerSecond = 50;
constexpr int FloodSeconds = 10;

// The application started in its own home, on its offline processor's home screen.
class FloodedApplication : public KstTest::ApplicationAtHome
{
public:
    FloodedApplication()
        : ApplicationAtHome(KstTest::clientToRun(QStringLiteral(MORAVEX_CLIENT)))
    {
    }
    bool reachHome() { return ApplicationAtHome::reachHome(HomeTimeoutMs); }
    double terminate() { return ApplicationAtHome::terminate(HomeTimeoutMs); }
};

void BM_ResidentMemoryAfterLoadFlood(benchmark::State& state)
{
    KstBench::needApplication<QCoreApplication>("LoadFloodBench");
    for (auto _ : state) {
        FloodedApplication application;
        if (!application.reachHome()) {
            state.SkipWithError("the application did not reach home");
            break;
        }
        state.counters["rss_MB_home"] = application.residentMegabytes();
        {
            KstTest::LoadFloodPeer peer(application.port, LoadsPerSecond, LoadsPerSecond * FloodSeconds);
            peer.waitUntilSent();
            state.counters["rss_MB_flood_end"] = application.residentMegabytes();
        }
        QThread::msleep(10000);
        state.counters["rss_MB_settled"] = application.residentMegabytes();
        const double seconds = application.terminate();
        if (seconds < 0) {
            state.SkipWithError("SIGTERM did not end the application");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ResidentMemoryAfterLoadFlood)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SigtermDuringLoadFlood(benchmark::State& state)
{
    KstBench::needApplication<QCoreApplication>("LoadFloodBench");
    for (auto _ : state) {
        FloodedApplication application;
        if (!application.reachHome()) {
            state.SkipWithError("the application did not reach home");
            break;
        }
        KstTest::LoadFloodPeer peer(application.port, LoadsPerSecond, LoadsPerSecond * FloodSeconds);
        QThread::msleep(5000);
        state.counters["rss_MB_at_sigterm"] = application.residentMegabytes();
        const double seconds = application.terminate();
        peer.stop();
        if (seconds < 0) {
            state.SkipWithError("SIGTERM did not end the application");
            break;
        }
        state.counters["exit_code"] =
            application.process.exitStatus() == QProcess::NormalExit ? application.process.exitCode() : -1;
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_SigtermDuringLoadFlood)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
