// The model host's resident memory when peers flood its JSON-RPC queue behind
// countdowns that hold it ("Ticking" of 200 ticks, one after another): each of the
// flooding connections logs in, sends its requests and then goes.
//  - BM_DisconnectedFloodBehindTicking: many small requests; the flooders close
//    without reading.
//  - BM_LargeRequestsBehindTicking: requests of about 0.95 MB each; every flooder
//    reads the answers to those the queue refused.
// Reported: the host's resident set before the flood ("rss_before_MB"), once every
// flooder has sent ("rss_flood_MB") and some seconds after they left ("rss_after_MB"),
// with the requests sent in all ("requests") and, for the large ones, those refused at
// once ("refused"). MORAVEX_MODEL_HOST in the environment names another host (an
// earlier build, say) than the one built with the tests.
//
//   JsonQueueFloodBench
#include "support/ConsoleLogin.h"
#include "support/LoopbackPeer.h"
#include "support/ModelHostProcess.h"
#include "support/ResidentMemory.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Countdowns of 200 ticks (10 s at the host's 50 ms) one after another: they hold the
// queue for that many seconds.
void holdQueue(KstTest::LoopbackPeer& ticker, int seconds)
{
    std::string countdowns;
    for (int i = 0; i < seconds / 10; ++i)
        countdowns += R"({"method":"Ticking","params":[200],"id":"t"})"
                      "\r\n";
    ticker.send(countdowns);
    ticker.readLine();
}

// The host over a data folder of its own and what the flood did to its resident set.
struct FloodedHost
{
    explicit FloodedHost(const char* name)
        : folder(KstTest::makeTempFolder(name))
        , host(folder)
        , pid(std::to_string(host.pid()))
    {
    }
    ~FloodedHost()
    {
        // The host stores its presets as it stops, so it goes before its folder does.
        host.stop();
        std::filesystem::remove_all(folder);
    }
    FloodedHost(const FloodedHost&) = delete;
    FloodedHost& operator=(const FloodedHost&) = delete;

    double resident() const { return KstTest::residentMegabytes(pid); }
    void report(benchmark::State& state, double requests) const
    {
        state.counters["rss_before_MB"] = before;
        state.counters["rss_flood_MB"] = flood;
        state.counters["rss_after_MB"] = after;
        state.counters["requests"] = requests;
    }

    const std::filesystem::path folder;
    KstTest::ModelHostProcess host;
    const std::string pid;
    double before = 0;
    double flood = 0;
    double after = 0;
};

void BM_DisconnectedFloodBehindTicking(benchmark::State& state)
{
    const int connections = static_cast<int>(state.range(0));
    const int perConnection = static_cast<int>(state.range(1));
    FloodedHost flooded("json-queue-flood-bench");
    if (!flooded.host.started()) {
        state.SkipWithError("the model host did not start");
        return;
    }
    for (auto _ : state) {
        auto ticker = KstTest::builtInUserConsole(flooded.host.port());
        holdQueue(*ticker, 120);
        flooded.before = flooded.resident();
        std::string requests;
        for (int i = 0; i < perConnection; ++i)
            requests += R"({"method":"Get","params":["1","100","presetName"],"id":)" + std::to_string(i) + "}\r\n";
        {
            std::vector<std::unique_ptr<KstTest::LoopbackPeer>> flooders;
            for (int c = 0; c < connections; ++c) {
                flooders.push_back(KstTest::builtInUserConsole(flooded.host.port()));
                flooders.back()->send(requests);
            }
            // Every request has been read once a line sent after them is answered.
            for (auto& flooder : flooders) {
                flooder->send("get \\\\Node\\SV\\DeviceName\r\n");
                flooder->readUntil("\"\\\\Node\\SV\\DeviceName\" ");
            }
            flooded.flood = flooded.resident();
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));
        flooded.after = flooded.resident();
    }
    flooded.report(state, static_cast<double>(connections) * perConnection);
}
BENCHMARK(BM_DisconnectedFloodBehindTicking)->Args({20, 5000})->Iterations(1)->UseRealTime();

void BM_LargeRequestsBehindTicking(benchmark::State& state)
{
    const int connections = static_cast<int>(state.range(0));
    const int perConnection = static_cast<int>(state.range(1));
    const std::string pad(static_cast<std::size_t>(state.range(2)), 'p');
    FloodedHost flooded("json-queue-large-bench");
    if (!flooded.host.started()) {
        state.SkipWithError("the model host did not start");
        return;
    }
    int refused = 0;
    for (auto _ : state) {
        auto ticker = KstTest::builtInUserConsole(flooded.host.port());
        holdQueue(*ticker, 300);
        flooded.before = flooded.resident();
        {
            std::vector<std::unique_ptr<KstTest::LoopbackPeer>> flooders;
            for (int c = 0; c < connections; ++c) {
                flooders.push_back(KstTest::builtInUserConsole(flooded.host.port()));
                std::string requests;
                for (int i = 0; i < perConnection; ++i)
                    requests += R"({"method":"Test","params":[")" + pad + R"("],"id":)" + std::to_string(i) + "}\r\n";
                requests += "get \\\\Node\\SV\\DeviceName\r\n";
                KstTest::LoopbackPeer& flooder = *flooders.back();
                // Its answers are read as they come, so its own output never holds it up.
                std::thread reader([&flooder, &refused] {
                    for (;;) {
                        const std::string line = flooder.readLine();
                        if (line.empty() || line.rfind("get ", 0) == 0)
                            break;
                        if (line.find("busy") != std::string::npos)
                            ++refused;
                    }
                });
                flooder.send(requests);
                reader.join();
            }
            flooded.flood = flooded.resident();
        }
        std::this_thread::sleep_for(std::chrono::seconds(5));
        flooded.after = flooded.resident();
    }
    flooded.report(state, static_cast<double>(connections) * perConnection);
    state.counters["refused"] = refused;
}
BENCHMARK(BM_LargeRequestsBehindTicking)->Args({17, 64, 950000})->Iterations(1)->UseRealTime();

} // namespace
