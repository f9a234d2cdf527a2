// The model host's resident memory when peers flood its JSON-RPC queue behind a
// countdown that will not end ("Ticking" with a count of 2,000,000,000): each of the
// flooding connections logs in, sends its requests and closes without reading. The
// host's resident set is reported before the flood ("rss_before_MB"), once every
// flooder has sent ("rss_flood_MB") and two seconds after they left ("rss_after_MB"),
// with the requests sent in all ("requests").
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

void BM_DisconnectedFloodBehindTicking(benchmark::State& state)
{
    const int connections = static_cast<int>(state.range(0));
    const int perConnection = static_cast<int>(state.range(1));
    const std::filesystem::path folder = KstTest::makeTempFolder("json-queue-flood-bench");
    KstTest::ModelHostProcess host(folder);
    if (!host.started()) {
        state.SkipWithError("the model host did not start");
        return;
    }
    const std::string pid = std::to_string(host.pid());
    double before = 0;
    double flood = 0;
    double after = 0;
    for (auto _ : state) {
        auto ticker = KstTest::builtInUserConsole(host.port());
        ticker->send(R"({"method":"Ticking","params":[2000000000],"id":"t"})"
                     "\r\n");
        ticker->readLine();
        before = KstTest::residentMegabytes(pid);
        std::string requests;
        for (int i = 0; i < perConnection; ++i)
            requests += R"({"method":"Get","params":["1","100","presetName"],"id":)" + std::to_string(i) + "}\r\n";
        {
            std::vector<std::unique_ptr<KstTest::LoopbackPeer>> flooders;
            for (int c = 0; c < connections; ++c) {
                flooders.push_back(KstTest::builtInUserConsole(host.port()));
                flooders.back()->send(requests);
            }
            // Every request has been read once a line sent after them is answered.
            for (auto& flooder : flooders) {
                flooder->send("get \\\\Node\\SV\\DeviceName\r\n");
                flooder->readUntil("\"\\\\Node\\SV\\DeviceName\" ");
            }
            flood = KstTest::residentMegabytes(pid);
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));
        after = KstTest::residentMegabytes(pid);
    }
    state.counters["rss_before_MB"] = before;
    state.counters["rss_flood_MB"] = flood;
    state.counters["rss_after_MB"] = after;
    state.counters["requests"] = static_cast<double>(connections) * perConnection;
    // The host stores its presets as it stops, so it goes before its folder does.
    host.stop();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DisconnectedFloodBehindTicking)->Args({20, 5000})->Iterations(1)->UseRealTime();

} // namespace
