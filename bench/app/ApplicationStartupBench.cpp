// The application's start as the user waits for it, the built executable run
// as a process in a home of its own:
//  - to the window: start-up done, the first screen entered;
//  - to home: the offline processor started and logged in to, its home
//    screen entered (fails with an error while start-up does not open on it);
//  - to home drawn: the first frame that shows the processor's chain on it;
// each from a first start (empty folders, everything copied out) and from a
// later start (the same folders again), on the offscreen platform (Qt Quick
// drawing in software) and on the X server of DISPLAY (run the program under
// xvfb-run; without DISPLAY those cases end with an error). The resident
// memory at the end is reported as "rss_MB". MORAVEX_CLIENT in the environment
// names another executable (a release build, say) than the one built beside
// this program.
#include "BenchApplication.h"
#include "appsupport/ClientProcess.h"
#include "appsupport/ClientSandbox.h"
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

constexpr int StartTimeoutMs = 60000;

// One home for the application, aimed at loopback only.
std::unique_ptr<KstTest::ClientSandbox> makeHome()
{
    auto sandbox = std::make_unique<KstTest::ClientSandbox>();
    KstTest::aimAtLoopback();
    return sandbox;
}

// Starts the application, waits for the log line, then ends it as a logout
// does. The time to the line in seconds, or a negative value when it never came.
double startUntil(const KstTest::ClientSandbox& home, const char* platform, const QByteArray& line, double* residentMb)
{
    QProcess application;
    application.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    application.setStandardOutputFile(QProcess::nullDevice());
    // The previous run's log says nothing about this one (the application starts it anew too).
    QFile::remove(home.logFile());
    QElapsedTimer clock;
    clock.start();
    KstTest::startClientProcess(application, home, KstTest::clientToRun(QStringLiteral(MORAVEX_CLIENT)),
                                QString::fromLatin1(platform));
    const QDeadlineTimer deadline(StartTimeoutMs);
    double seconds = -1;
    QFile log(home.logFile());
    while (!deadline.hasExpired() && application.state() != QProcess::NotRunning) {
        if (!log.isOpen())
            log.open(QIODevice::ReadOnly);
        if (log.isOpen() && log.readAll().contains(line)) {
            seconds = clock.nsecsElapsed() / 1e9;
            break;
        }
        log.close();
        QThread::msleep(2);
    }
    *residentMb = KstTest::residentMegabytes(std::to_string(application.processId()));
    ::kill(pid_t(application.processId()), SIGTERM);
    if (!application.waitForFinished(StartTimeoutMs))
        application.kill();
    application.waitForFinished();
    return seconds;
}

void runStarts(benchmark::State& state, const char* platform, const QByteArray& line, bool first)
{
    KstBench::needApplication<QCoreApplication>("ApplicationStartupBench");
    if (qstrcmp(platform, "xcb") == 0 && qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no DISPLAY: run under xvfb-run");
        return;
    }
    std::unique_ptr<KstTest::ClientSandbox> home;
    double residentMb = 0;
    if (!first) {
        home = makeHome();
        if (startUntil(*home, platform, line, &residentMb) < 0) {
            state.SkipWithError(("never reached: " + line).constData());
            return;
        }
    }
    for (auto _ : state) {
        if (first) {
            home.reset();
            home = makeHome();
        }
        const double seconds = startUntil(*home, platform, line, &residentMb);
        if (seconds < 0) {
            state.SkipWithError(("never reached: " + line).constData());
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["rss_MB"] = residentMb;
}

// Each start, to each of its ends, on each platform.
int registerStarts()
{
    struct Start
    {
        const char* name;
        const char* line;
        bool first;
    };
    static const Start starts[] = {
        {"BM_FirstStartToWindow", "Entering state: Discovery", true},
        {"BM_LaterStartToWindow", "Entering state: Discovery", false},
        {"BM_FirstStartToHome", "Entering state: HomeScreen", true},
        {"BM_LaterStartToHome", "Entering state: HomeScreen", false},
        {"BM_FirstStartToHomeDrawn", "Home screen drawn.", true},
        {"BM_LaterStartToHomeDrawn", "Home screen drawn.", false},
    };
    for (const Start& start : starts) {
        for (const char* platform : {"offscreen", "xcb"}) {
            benchmark::RegisterBenchmark(
                (std::string(start.name) + "/" + platform).c_str(),
                [start, platform](benchmark::State& state) { runStarts(state, platform, start.line, start.first); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5);
        }
    }
    return 0;
}

[[maybe_unused]] const int registered = registerStarts();

} // namespace
