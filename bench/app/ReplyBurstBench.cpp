// The application under a console peer that writes whole-record Gets of every preset
// into Command back to back (60 of them, pipelined, each reply about 1 MB in Result,
// which the application's link and the peer subscribe to: the peer first stores the
// factory preset 76 as presets 1 to 100 under names of some 5 KB); the built executable run
// as a process in a home of its own on the offscreen platform, opened on its offline
// processor. Reported: the resident memory on home ("rss_MB_home"), at its highest
// while the burst is answered ("rss_MB_peak"), when the peer has its last reply or
// gave up ("rss_MB_burst_end") and 5 s later ("rss_MB_settled"); whether the
// application's link stayed up ("link_up" 1, 0 once it logged its link's end or its
// offline processor's stop); and the replies the peer got ("answered", of "requests").
// MORAVEX_CLIENT in the environment names another executable (an earlier build, say)
// than the one built beside this program.
#include "BenchApplication.h"
#include "appsupport/ApplicationAtHome.h"
#include "appsupport/ClientProcess.h"
#include "common/MoravexCommand.h"
#include "support/ConsoleLogin.h"
#include "support/LoopbackPeer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <benchmark/benchmark.h>
#include <json/json.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int HomeTimeoutMs = 120000;
constexpr int Requests = 60;
constexpr int AnswerTimeoutSeconds = 120;

// What tells that the link to the offline processor has gone.
bool linkLost(const QByteArray& log)
{
    return log.contains("Disconnected from") || log.contains("Offline model stopped.");
}

// Presets 1 to 100 as the factory preset 76 under long names: a whole-record Get of
// them all answers about 1 MB. False when one was not stored.
bool fillPresets(KstTest::LoopbackPeer& peer)
{
    peer.send(R"({"method":"Get","params":["76","76","preset"],"id":"r"})"
              "\r\n");
    Json::Value reply;
    if (!parseJsonText(peer.readLine(), reply, false))
        return false;
    Json::Value record = reply["result"]["76"];
    std::string requests;
    for (int id = 1; id <= 100; ++id) {
        record["PresetName"] = "Preset " + std::to_string(id) + std::string(5000, '.');
        Json::Value request;
        request["method"] = "SetPreset";
        request["params"].append(std::to_string(id));
        request["params"].append(record);
        request["id"] = id;
        std::string line;
        writeJsonText(request, line, false);
        requests += line + "\r\n";
    }
    peer.send(requests);
    for (int id = 1; id <= 100; ++id) {
        if (peer.readLine().find("\"error\":null") == std::string::npos)
            return false;
    }
    return true;
}

void BM_WholeRecordGetsIntoCommand(benchmark::State& state)
{
    KstBench::needApplication<QCoreApplication>("ReplyBurstBench");
    for (auto _ : state) {
        KstTest::ApplicationAtHome application(KstTest::clientToRun(QStringLiteral(MORAVEX_CLIENT)));
        if (!application.reachHome(HomeTimeoutMs)) {
            state.SkipWithError("the application did not reach home");
            break;
        }
        const int logBefore = KstTest::clientLog(application.sandbox).size();
        state.counters["rss_MB_home"] = application.residentMegabytes();
        auto peer = KstTest::builtInUserConsole(application.port);
        if (!fillPresets(*peer)) {
            state.SkipWithError("the presets were not stored");
            break;
        }
        peer->send("sub \\\\Node\\Config\\SV\\Result\r\n");
        peer->readLine();
        std::string burst;
        for (int i = 0; i < Requests; ++i)
            burst += R"(set \\Node\Config\SV\Command "{`method`:`Get`,`params`:[`1`,`100`,`preset`],`id`:`burst)"
                     + std::to_string(i) + "`}\"\r\n";
        std::atomic<bool> done{false};
        double peak = 0;
        std::thread sampler([&] {
            while (!done.load()) {
                peak = std::max(peak, application.residentMegabytes());
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        peer->send(burst);
        int answered = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(AnswerTimeoutSeconds);
        while (answered < Requests && std::chrono::steady_clock::now() < deadline) {
            const std::string line = peer->readLine();
            if (line.empty() && peer->closedByServer())
                break;
            if (line.rfind("set \"\\\\Node\\Config\\SV\\Result\" \"{`error`:null,`id`:`burst", 0) == 0)
                ++answered;
        }
        done.store(true);
        sampler.join();
        state.counters["rss_MB_peak"] = peak;
        state.counters["rss_MB_burst_end"] = application.residentMegabytes();
        state.counters["answered"] = answered;
        state.counters["requests"] = Requests;
        peer.reset();
        QThread::msleep(5000);
        state.counters["rss_MB_settled"] = application.residentMegabytes();
        const bool lost = linkLost(KstTest::clientLog(application.sandbox).mid(logBefore));
        state.counters["link_up"] = lost || application.process.state() == QProcess::NotRunning ? 0 : 1;
    }
}
BENCHMARK(BM_WholeRecordGetsIntoCommand)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
