// How long another connection's JSON-RPC request waits on the model while flooding
// connections have queued countdowns ("Ticking", one after another on each). Each
// flooder logs in, sends its countdowns at once and reads what they answer; once the
// model has read them all, a probe connection sends a Get of the preset names.
//  - BM_RequestBehindQueuedTickings/flooders/countdowns/ticks/cap: on the model host, the
//    probe's wait in seconds ("wait_s", at most cap), whether it was answered
//    ("answered") or refused at once as busy ("refused"). A countdown of 200 ticks lasts
//    10 s at the host's 50 ms tick; 20 ticks, 1 s.
//  - BM_OwnRequestBehindQueuedTickings/flooders/countdowns/ticks/cap: the same with the
//    model and its console server in this process, ticked every 50 ms as the offline
//    processor is, and the probe a connection of the process's own (as the application's
//    link to its offline processor).
// MORAVEX_MODEL_HOST in the environment names another host (an earlier build, say) than
// the one built with the tests.
//
//   JsonQueueTurnsBench
#include "common/ModelPaths.h"
#include "net/ThreadedDispatcher.h"
#include "objects/Device.h"
#include "runtime/DeviceTimer.h"
#include "runtime/ModelRuntime.h"
#include "support/ConsoleLogin.h"
#include "support/IoThread.h"
#include "support/LoopbackPeer.h"
#include "support/ModelHostProcess.h"
#include "support/OwnProcessPeer.h"
#include "support/ServerArrangement.h"
#include "support/TempFolder.h"
#include "users/UserTable.h"

#include <benchmark/benchmark.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A connection that has sent its countdowns and reads whatever comes back until it goes.
class Flooder
{
public:
    Flooder(std::uint16_t port, int countdowns, int ticks)
        : m_peer(KstTest::builtInUserConsole(port))
    {
        std::string lines;
        for (int i = 0; i < countdowns; ++i)
            lines += R"({"method":"Ticking","params":[)" + std::to_string(ticks)
                     + R"(],"id":"t"})"
                       "\r\n";
        // Lines run in their order: once this one is answered, every countdown has been read.
        lines += "get \\\\Node\\SV\\DeviceName\r\n";
        m_peer->send(lines);
        m_reader = std::thread([this] {
            while (!m_stop) {
                if (m_peer->readLine().find("DeviceName") != std::string::npos)
                    m_read = true;
            }
        });
    }
    ~Flooder()
    {
        m_stop = true;
        ::shutdown(m_peer->fd(), SHUT_RDWR);
        m_reader.join();
    }
    Flooder(const Flooder&) = delete;
    Flooder& operator=(const Flooder&) = delete;

    bool read() const { return m_read; }

private:
    std::unique_ptr<KstTest::LoopbackPeer> m_peer;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_read{false};
    std::thread m_reader;
};

// The model with its console server on 127.0.0.1 in this process, on a dispatching
// thread of its own beside an I/O thread.
class InProcessModel
{
public:
    explicit InProcessModel(const std::filesystem::path& folder)
    {
        KstTest::onDispatcher(m_dispatcher, [&] {
            setModelPaths(ModelPaths::inXmlFolder(std::string(MORAVEX_RESOURCES_DIR) + "/xml/",
                                                  (folder / "Presets.db").string()));
            onModelThreadStarted();
            if (Kst::Device* device = startupModel(m_dispatcher, m_io.io, 0))
                m_ticker = std::make_unique<DeviceTimer>(m_io.io, m_dispatcher, *device);
        });
    }
    ~InProcessModel()
    {
        KstTest::onDispatcher(m_dispatcher, [&] {
            m_ticker.reset();
            shutdownModel();
            onModelThreadFinished();
        });
    }
    InProcessModel(const InProcessModel&) = delete;
    InProcessModel& operator=(const InProcessModel&) = delete;

    bool started() const { return m_ticker != nullptr; }

private:
    IoThread m_io;
    Kst::ThreadedDispatcher m_dispatcher;
    std::unique_ptr<DeviceTimer> m_ticker;
};

// One run: the flooders send their countdowns, then the probe its Get; what it waited.
struct ProbeRun
{
    double waited = 0;
    bool answered = false;
    bool refused = false;
};

ProbeRun probeBehindFlooders(benchmark::State& state, std::uint16_t port, KstTest::LoopbackPeer& probe)
{
    const int flooders = static_cast<int>(state.range(0));
    const int countdowns = static_cast<int>(state.range(1));
    const int ticks = static_cast<int>(state.range(2));
    const auto cap = std::chrono::seconds(state.range(3));
    std::vector<std::unique_ptr<Flooder>> flooding;
    for (int c = 0; c < flooders; ++c)
        flooding.push_back(std::make_unique<Flooder>(port, countdowns, ticks));
    for (const auto& flooder : flooding) {
        while (!flooder->read())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto sent = std::chrono::steady_clock::now();
    probe.send(R"({"method":"Get","params":["1","100","presetName"],"id":"probe"})"
               "\r\n");
    std::string reply;
    while (reply.find('\n') == std::string::npos && std::chrono::steady_clock::now() - sent < cap)
        reply += probe.readLine();
    ProbeRun run;
    run.waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    run.answered = reply.find(R"("error":null,"id":"probe")") != std::string::npos;
    run.refused = reply.find("busy") != std::string::npos;
    return run;
}

void report(benchmark::State& state, const ProbeRun& run)
{
    state.counters["wait_s"] = run.waited;
    state.counters["answered"] = run.answered ? 1 : 0;
    state.counters["refused"] = run.refused ? 1 : 0;
}

void BM_RequestBehindQueuedTickings(benchmark::State& state)
{
    const std::filesystem::path folder = KstTest::makeTempFolder("json-queue-turns-bench");
    ProbeRun run;
    {
        KstTest::ModelHostProcess host(folder);
        if (!host.started()) {
            state.SkipWithError("the model host did not start");
            return;
        }
        for (auto _ : state) {
            auto probe = KstTest::builtInUserConsole(host.port());
            run = probeBehindFlooders(state, host.port(), *probe);
        }
        host.stop();
    }
    std::filesystem::remove_all(folder);
    report(state, run);
}
// One connection with as many countdowns as may wait, of 10 s and of 1 s; and connections
// enough that their countdowns fill the whole queue.
BENCHMARK(BM_RequestBehindQueuedTickings)
    ->Args({1, 65, 200, 60})
    ->Args({1, 65, 20, 120})
    ->Args({17, 64, 20, 120})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

void BM_OwnRequestBehindQueuedTickings(benchmark::State& state)
{
    const std::filesystem::path folder = KstTest::makeTempFolder("json-queue-turns-bench");
    ProbeRun run;
    {
        InProcessModel model(folder);
        if (!model.started()) {
            state.SkipWithError("the model did not start");
            return;
        }
        for (auto _ : state) {
            auto probe = KstTest::ownProcessPeer(modelConsolePort());
            const std::string user = Kst::UserTable::getBuiltInCredential();
            const std::string failure = KstTest::logInConsole(*probe, user, user);
            if (!failure.empty()) {
                state.SkipWithError(failure.c_str());
                break;
            }
            run = probeBehindFlooders(state, modelConsolePort(), *probe);
        }
    }
    std::filesystem::remove_all(folder);
    report(state, run);
}
// The process's own connection behind connections enough that their countdowns of 1 s
// and of 10 s fill the whole queue.
BENCHMARK(BM_OwnRequestBehindQueuedTickings)
    ->Args({17, 64, 20, 120})
    ->Args({17, 64, 200, 300})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

} // namespace
