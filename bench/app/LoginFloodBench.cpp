// The application's start while another program on this computer guesses the
// console's password: 24 connections send wrong passwords to the offline
// processor's console from before the application starts, each as soon as the
// one before is answered, on a new connection each time (/1) or on and on on the
// same one (/2); /0 is the start without them. The built executable runs as a
// process in a home of its own on the offscreen platform. Reported: the time
// from the start to the home screen drawn (the iteration's time; the time-out when
// it never came, "reached_home" 0 then), whether a login of another program with
// the right password is then refused untried ("stranger_held_off": the guessing
// holds every turn within reach), and whether the offline processor still lets a
// console log in once the guessing stops ("model_running").
// MORAVEX_CLIENT in the environment names another executable (a release build,
// say) than the one built beside this program.
#include "BenchApplication.h"
#include "appsupport/ApplicationAtHome.h"
#include "appsupport/ClientProcess.h"
#include "console/Console.h"
#include "settings/NetworkSettings.h"
#include "support/ConsoleLogin.h"
#include "support/LoginFloodPeer.h"
#include "support/LoopbackPeer.h"
#include "users/UserTable.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Past the console's login time-out (60 s), after which a connection that never got in is closed.
constexpr int HomeTimeoutMs = 75000;
constexpr int Guessers = 24;
// For the offline processor to let a console in once the guessing stopped.
constexpr int ProbeMs = 15000;

// Whether a login with the right password, from a connection of this program, is
// refused without its password tried.
bool strangerHeldOff(quint16 port)
{
    try {
        KstTest::LoopbackPeer peer(port);
        const std::string user = Kst::UserTable::getBuiltInCredential();
        return KstTest::logInConsole(peer, user, user).find(std::string(Kst::Console::LoginNotTried))
               != std::string::npos;
    } catch (const std::exception&) {
        return false;
    }
}

// Whether a console logs in as the built-in user within the time.
bool consoleLogsIn(quint16 port, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        try {
            KstTest::builtInUserConsole(port);
            return true;
        } catch (const std::exception&) {
            QThread::msleep(200);
        }
    }
    return false;
}

void BM_HomeUnderLoginFlood(benchmark::State& state)
{
    KstBench::needApplication<QCoreApplication>("LoginFloodBench");
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        KstTest::ApplicationAtHome application(KstTest::clientToRun(QStringLiteral(MORAVEX_CLIENT)));
        std::unique_ptr<KstTest::LoginFloodPeer> flood;
        if (mode > 0)
            flood = std::make_unique<KstTest::LoginFloodPeer>(
                application.port, NetworkSettings::consoleUser().toStdString(), Guessers, mode == 1);
        double seconds = -1;
        const QDeadlineTimer deadline(HomeTimeoutMs);
        while (!deadline.hasExpired() && application.process.state() != QProcess::NotRunning) {
            if (KstTest::clientLog(application.sandbox).contains("Home screen drawn.")) {
                seconds = clock.nsecsElapsed() / 1e9;
                break;
            }
            QThread::msleep(20);
        }
        if (flood) {
            state.counters["stranger_held_off"] = strangerHeldOff(application.port) ? 1 : 0;
            flood->stop();
            state.counters["guesses_tried"] = flood->wrong();
            state.counters["guesses_not_tried"] = flood->notTried();
        }
        state.counters["reached_home"] = seconds >= 0 ? 1 : 0;
        state.counters["model_running"] = consoleLogsIn(application.port, ProbeMs) ? 1 : 0;
        state.SetIterationTime(seconds >= 0 ? seconds : HomeTimeoutMs / 1000.0);
        if (application.terminate(HomeTimeoutMs) < 0) {
            state.SkipWithError("SIGTERM did not end the application");
            break;
        }
    }
}
BENCHMARK(BM_HomeUnderLoginFlood)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
