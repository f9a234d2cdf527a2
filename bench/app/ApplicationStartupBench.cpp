// The application's start as the user waits for it, the built executable run
// as a process on the offscreen platform (Qt Quick drawing in software) in a
// home of its own:
//  - to the window: start-up done, the first screen entered;
//  - to home: the offline processor started and logged in to, its home
//    screen entered (fails with an error while start-up does not open on it);
// each from a first start (empty folders, everything copied out) and from a
// later start (the same folders again). The resident memory at the end is
// reported as "rss_MB". MORAVEX_CLIENT in the environment names another
// executable (a release build, say) than the one built beside this program.
#include "appsupport/ClientSandbox.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "support/ResidentMemory.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QThread>

#include <benchmark/benchmark.h>

#include <csignal>
#include <memory>
#include <string>

namespace {

constexpr int StartTimeoutMs = 60000;

void needApplication()
{
    static int argc = 1;
    static char name[] = "ApplicationStartupBench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

QString clientPath()
{
    const QString chosen = qEnvironmentVariable("MORAVEX_CLIENT");
    return chosen.isEmpty() ? QStringLiteral(MORAVEX_CLIENT) : chosen;
}

// One home for the application, aimed at loopback only.
std::unique_ptr<KstTest::ClientSandbox> makeHome()
{
    auto sandbox = std::make_unique<KstTest::ClientSandbox>();
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    Zq8Settings settings;
    settings.setValue(SettingsKeys::DiscoveryTargets, QStringLiteral("127.0.0.1>127.0.0.1"));
    settings.setValue(SettingsKeys::ConsolePort, QString::number(probe.serverPort()));
    return sandbox;
}

// Starts the application, waits for the log line, then ends it as a logout
// does. The time to the line in seconds, or a negative value when it never came.
double startUntil(const KstTest::ClientSandbox& home, const QByteArray& line, double* residentMb)
{
    QProcess application;
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The offscreen platform has no GL.
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    application.setProcessEnvironment(environment);
    application.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    application.setStandardOutputFile(QProcess::nullDevice());
    // The previous run's log says nothing about this one (the application starts it anew too).
    QFile::remove(home.logFile());
    QElapsedTimer clock;
    clock.start();
    application.start(clientPath(), QStringList());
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

void runStarts(benchmark::State& state, const QByteArray& line, bool first)
{
    needApplication();
    std::unique_ptr<KstTest::ClientSandbox> home;
    double residentMb = 0;
    if (!first) {
        home = makeHome();
        if (startUntil(*home, line, &residentMb) < 0) {
            state.SkipWithError(("never reached: " + line).constData());
            return;
        }
    }
    for (auto _ : state) {
        if (first) {
            home.reset();
            home = makeHome();
        }
        const double seconds = startUntil(*home, line, &residentMb);
        if (seconds < 0) {
            state.SkipWithError(("never reached: " + line).constData());
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["rss_MB"] = residentMb;
}

void BM_FirstStartToWindow(benchmark::State& state)
{
    runStarts(state, "Entering state: Discovery", true);
}
void BM_LaterStartToWindow(benchmark::State& state)
{
    runStarts(state, "Entering state: Discovery", false);
}
void BM_FirstStartToHome(benchmark::State& state)
{
    runStarts(state, "Entering state: HomeScreen", true);
}
void BM_LaterStartToHome(benchmark::State& state)
{
    runStarts(state, "Entering state: HomeScreen", false);
}

BENCHMARK(BM_FirstStartToWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LaterStartToWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstStartToHome)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LaterStartToHome)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
