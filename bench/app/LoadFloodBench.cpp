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
#include "appsupport/ClientProcess.h"
#include "appsupport/ClientSandbox.h"
#include "support/LoadFloodPeer.h"
#include "support/ResidentMemory.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <benchmark/benchmark.h>

#include <csignal>
#include <memory>
#include <string>

namespace {

constexpr int HomeTimeoutMs = 120000;
constexpr int LoadsPerSecond = 50;
constexpr int FloodSeconds = 10;

void needFloodApplication()
{
    static int argc = 1;
    static char name[] = "LoadFloodBench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

double residentOf(const QProcess& process)
{
    return KstTest::residentMegabytes(std::to_string(process.processId()));
}

// The application started in its own home, on its offline processor's home screen.
class FloodedApplication
{
public:
    FloodedApplication()
    {
        port = KstTest::aimAtLoopback();
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        KstTest::startClientProcess(process, sandbox, KstTest::clientToRun(QStringLiteral(MORAVEX_CLIENT)),
                                    QStringLiteral("offscreen"));
    }
    ~FloodedApplication()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    bool reachHome()
    {
        const QDeadlineTimer deadline(HomeTimeoutMs);
        while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
            QFile log(sandbox.logFile());
            if (log.open(QIODevice::ReadOnly) && log.readAll().contains("Home screen drawn.")) {
                // What the first page still does after its first frame.
                QThread::msleep(2000);
                return true;
            }
            QThread::msleep(20);
        }
        return false;
    }

    // SIGTERM; the seconds until the process ended, or a negative value when it did not in time.
    double terminate()
    {
        QElapsedTimer clock;
        clock.start();
        ::kill(pid_t(process.processId()), SIGTERM);
        if (!process.waitForFinished(HomeTimeoutMs))
            return -1;
        return clock.nsecsElapsed() / 1e9;
    }

    KstTest::ClientSandbox sandbox;
    quint16 port = 0;
    QProcess process;
};

void BM_ResidentMemoryAfterLoadFlood(benchmark::State& state)
{
    needFloodApplication();
    for (auto _ : state) {
        FloodedApplication application;
        if (!application.reachHome()) {
            state.SkipWithError("the application did not reach home");
            break;
        }
        state.counters["rss_MB_home"] = residentOf(application.process);
        {
            KstTest::LoadFloodPeer peer(application.port, LoadsPerSecond, LoadsPerSecond * FloodSeconds);
            peer.waitUntilSent();
            state.counters["rss_MB_flood_end"] = residentOf(application.process);
        }
        QThread::msleep(10000);
        state.counters["rss_MB_settled"] = residentOf(application.process);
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
    needFloodApplication();
    for (auto _ : state) {
        FloodedApplication application;
        if (!application.reachHome()) {
            state.SkipWithError("the application did not reach home");
            break;
        }
        KstTest::LoadFloodPeer peer(application.port, LoadsPerSecond, LoadsPerSecond * FloodSeconds);
        QThread::msleep(5000);
        state.counters["rss_MB_at_sigterm"] = residentOf(application.process);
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
