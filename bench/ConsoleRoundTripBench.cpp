// Console get round trips over loopback TCP, one request in flight at a time:
// against the console server over the small test device, against the model
// host, and, for scale, redis-benchmark's GET with one client and no pipelining
// against a redis-server started here on a free loopback port.
#include "RedisBenchmark.h"
#include "base/Exceptions.h"
#include "console/Console.h"
#include "console/ConsoleManager.h"
#include "net/DispatchHandler.h"
#include "net/ThreadedDispatcher.h"
#include "support/ConsoleTestNode.h"
#include "support/IoThread.h"
#include "support/LockedConsoleLine.h"
#include "support/LoopbackPeer.h"
#ifdef MORAVEX_MODEL_HOST
#include "support/ModelHostProcess.h"
#include "support/TempFolder.h"
#endif

#include <benchmark/benchmark.h>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

const std::string GetLine = "get \\\\Preset\\Gain1\\SV\\Level\r\n";
constexpr int MeasuredRoundTrips = 20000;

// The console server over the test device, its lines run like the model's.
struct ConsoleServer {
  ConsoleServer()
      : manager(std::make_unique<Kst::ConsoleManager>(
            io.io, dispatcher, KstTest::lockedConsoleLine(modelMutex),
            node.access(), boost::asio::ip::address_v4::loopback(), 0, true,
            false)) {}
  ~ConsoleServer() {
    // Destroyed on the dispatching thread, as the model does, while the I/O
    // thread runs.
    struct Teardown : Kst::DispatchHandler {
      std::unique_ptr<Kst::ConsoleManager> *manager;
      std::promise<void> done;
      void dispatch(Kst::DispatcherBase &, bool) override {
        manager->reset();
        done.set_value();
      }
    };
    auto teardown = std::make_unique<Teardown>();
    teardown->manager = &manager;
    std::future<void> done = teardown->done.get_future();
    dispatcher.post(std::move(teardown));
    done.wait();
  }
  std::uint16_t port() const { return manager->getPort(); }

  KstTest::ConsoleTestNode node;
  std::mutex modelMutex;
  IoThread io;
  Kst::ThreadedDispatcher dispatcher;
  std::unique_ptr<Kst::ConsoleManager> manager;
};

void roundTrip(KstTest::LoopbackPeer &peer, const std::string &line) {
  peer.send(line);
  if (peer.readLine().empty())
    throw std::runtime_error("no reply");
}

// Round trips per second of count gets.
double measure(KstTest::LoopbackPeer &peer, const std::string &line,
               int count) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i)
    roundTrip(peer, line);
  const std::chrono::duration<double> took =
      std::chrono::steady_clock::now() - start;
  return count / took.count();
}

// redis-benchmark's GET rate against a redis-server of its own; 0 when either
// program is missing or fails.
double redisGetRate(int requests) {
  if (std::system("command -v redis-server >/dev/null && command -v "
                  "redis-benchmark >/dev/null") != 0)
    return 0;
  const std::string port = std::to_string(BenchSupport::freeLoopbackPort());
  const pid_t server = ::fork();
  if (server == 0) {
    ::execlp("redis-server", "redis-server", "--port", port.c_str(), "--bind",
             "127.0.0.1", "--save", "", "--appendonly", "no", "--loglevel",
             "warning", static_cast<char *>(nullptr));
    ::_exit(127);
  }
  // redis-benchmark does not give up on a server that is not listening yet.
  bool listening = false;
  for (int attempt = 0; attempt < 100 && !listening; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    try {
      KstTest::LoopbackPeer probe(static_cast<std::uint16_t>(std::stoi(port)));
      listening = true;
    } catch (const std::exception &) {
    }
  }
  const double rate =
      listening ? BenchSupport::redisBenchmarkGetRate(port, 1, 1, requests) : 0;
  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);
  return rate;
}

void BM_ConsoleGetRoundTrip(benchmark::State &state) {
  ConsoleServer server;
  KstTest::LoopbackPeer peer(server.port());
  peer.read(16);
  for (auto _ : state)
    roundTrip(peer, GetLine);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConsoleGetRoundTrip)->UseRealTime();

// Both rates measured in one run, one after the other, and their ratio.
void BM_ConsoleVersusRedisGet(benchmark::State &state) {
  double console = 0;
  double redis = 0;
  for (auto _ : state) {
    {
      ConsoleServer server;
      KstTest::LoopbackPeer peer(server.port());
      peer.read(16);
      measure(peer, GetLine, 1000);
      console = measure(peer, GetLine, MeasuredRoundTrips);
    }
    redis = redisGetRate(MeasuredRoundTrips);
  }
  state.counters["console_per_s"] = console;
  if (redis == 0) {
    state.SetLabel(
        "redis-server or redis-benchmark missing: Redis half skipped");
    return;
  }
  state.counters["redis_per_s"] = redis;
  state.counters["ratio"] = console / redis;
}
BENCHMARK(BM_ConsoleVersusRedisGet)->Iterations(1)->UseRealTime();

#ifdef MORAVEX_MODEL_HOST
// Gets of a node attribute through the model host, logged in.
void BM_ModelHostGetRoundTrip(benchmark::State &state) {
  const std::filesystem::path folder = KstTest::makeTempFolder("host-bench");
  {
    KstTest::ModelHostProcess host(folder);
    if (!host.started()) {
      state.SkipWithError("the model host did not start");
      return;
    }
    auto peer = host.connectAs("quellbarnfoxy", "quellbarnfoxy");
    const std::string line = "get \\\\Node\\AT\\Software_Version\r\n";
    for (auto _ : state)
      roundTrip(*peer, line);
    state.SetItemsProcessed(state.iterations());
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ModelHostGetRoundTrip)->UseRealTime();
#endif

} // namespace
