// The console server measured as a client would, each figure beside Redis doing the
// same in the same run: one get in flight, 10,000 pipelined gets, one set fanned out to
// 100 and 1,000 subscribers, a 3.5 MB reply (the model host's 100-record Get), and the
// server's context switches per get and per fanned-out set; and logins while a peer
// holds 5,000 connections that never log in. Besides: sets, gets and requests of clients
// while others subscribed to what they set read nothing, and the model host's resident
// memory before, during and after a flood of output to such subscribers. The servers are
// processes of their own: the model host, and the console server over the small test
// device with its lines on a dispatching thread of their own (as the desktop client's
// offline processor runs it) or with everything on the I/O thread. Pin the whole run with
// taskset and every server shares the client's cores:
//
//   taskset -c 2,3 ConsoleServerBench
#include "RedisBenchmark.h"
#include "console/ConsoleManager.h"
#include "net/DispatchHandler.h"
#include "net/IoServiceDispatcher.h"
#include "net/ThreadedDispatcher.h"
#include "support/ConsoleTestNode.h"
#include "support/IoThread.h"
#include "support/JsonRpcReply.h"
#include "support/LockedConsoleLine.h"
#include "support/LoopbackPeer.h"
#include "support/ModelHostProcess.h"
#include "support/ResidentMemory.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using KstTest::LoopbackPeer;

const std::string HostUser = "quellbarnfoxy";
const std::string HostGain = R"(\\Preset\ZoneGains\SV\Channel_1_Gain)";
const std::string DeviceLevel = R"(\\Preset\Gain1\SV\Level)";
const std::string RedisChannel = "ch";
constexpr int SingleGets = 20000;
constexpr int PipelinedGets = 10000;
constexpr int FannedOutSets = 300;
constexpr std::size_t LargeReplyBytes = 3513730;

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// ---- processes ----

// Voluntary and involuntary context switches of every thread of the process so far.
long contextSwitches(pid_t pid)
{
    long total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = ::opendir(tasks.c_str());
    if (!folder)
        return 0;
    while (dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream status(tasks + "/" + entry->d_name + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::stol(line.substr(line.find(':') + 1));
        }
    }
    ::closedir(folder);
    return total;
}

int threadCount(pid_t pid)
{
    int count = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* folder = ::opendir(tasks.c_str())) {
        while (dirent* entry = ::readdir(folder))
            count += entry->d_name[0] != '.';
        ::closedir(folder);
    }
    return count;
}

// Enough descriptors for a thousand connections and their server in one process.
void raiseFileLimit()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < 8192 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = std::min<rlim_t>(8192, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

bool waitUntilListening(std::uint16_t port)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        try {
            LoopbackPeer probe(port);
            return true;
        } catch (const std::exception&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
    return false;
}

// A program started with the arguments; it ends when its standard input closes (the
// test-device server) or on SIGTERM (Redis).
class Child
{
public:
    explicit Child(const std::vector<std::string>& arguments)
    {
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        m_in = in[1];
        m_out = out[0];
    }
    ~Child()
    {
        ::close(m_in);
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        ::close(m_out);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return m_pid; }
    // The first line the child writes.
    std::string firstLine()
    {
        std::string line;
        char byte = 0;
        while (::read(m_out, &byte, 1) == 1 && byte != '\n')
            line += byte;
        return line;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
};

// The server under test: where it listens, its process, and what a client sends first.
struct Server
{
    virtual ~Server() = default;
    std::uint16_t port = 0;
    pid_t pid = -1;
    std::string greeting;
    std::vector<std::string> loginLines;
    std::string getLine;
    // Lines of one reply to getLine.
    int replyLines = 1;
    std::string subscribeLine;
    std::function<std::string(int)> setLine;

    std::unique_ptr<LoopbackPeer> connect() const
    {
        auto peer = std::make_unique<LoopbackPeer>(port);
        if (!greeting.empty() && peer->read(greeting.size()) != greeting)
            throw std::runtime_error("no greeting");
        for (const std::string& line : loginLines) {
            peer->send(line);
            peer->readLine();
        }
        return peer;
    }
};

struct HostServer : Server
{
    HostServer()
        : folder(KstTest::makeTempFolder("console-server-bench"))
        , host(std::make_unique<KstTest::ModelHostProcess>(folder))
    {
        if (!host->started())
            throw std::runtime_error("the model host did not start");
        port = host->port();
        pid = host->pid();
        greeting = "Oxanet Console\r\n";
        loginLines = {"connect " + HostUser + " " + HostUser + "\r\n"};
        getLine = "get " + HostGain + "\r\n";
        subscribeLine = "sub " + HostGain + "\r\n";
        setLine = [](int i) { return "set " + HostGain + ((i & 1) ? " -3" : " -6") + "\r\n"; };
    }
    ~HostServer() override
    {
        host.reset();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    std::unique_ptr<KstTest::ModelHostProcess> host;
};

struct DeviceServer : Server
{
    explicit DeviceServer(bool oneThread)
        : child({"/proc/self/exe", "--serve-test-device", oneThread ? "one-thread" : "separate-threads"})
    {
        const std::string line = child.firstLine();
        if (line.rfind("port ", 0) != 0)
            throw std::runtime_error("the test-device server did not start: " + line);
        port = static_cast<std::uint16_t>(std::stoi(line.substr(5)));
        pid = child.pid();
        greeting = "Oxanet Console\r\n";
        getLine = "get " + DeviceLevel + "\r\n";
        subscribeLine = "sub " + DeviceLevel + "\r\n";
        setLine = [](int i) { return "set " + DeviceLevel + ((i & 1) ? " -3" : " -6") + "\r\n"; };
    }
    Child child;
};

struct RedisServer : Server
{
    RedisServer()
        : redisPort(std::to_string(BenchSupport::freeLoopbackPort()))
        , child({"redis-server", "--port", redisPort, "--bind", "127.0.0.1", "--save", "", "--appendonly", "no",
                 "--loglevel", "warning", "--maxclients", "4000"})
    {
        port = static_cast<std::uint16_t>(std::stoi(redisPort));
        pid = child.pid();
        if (!waitUntilListening(port))
            throw std::runtime_error("redis-server did not start");
        getLine = "GET key\r\n";
        replyLines = 2;
        subscribeLine = "SUBSCRIBE " + RedisChannel + "\r\n";
        setLine = [](int i) { return "PUBLISH " + RedisChannel + ((i & 1) ? " b" : " a") + "\r\n"; };
        auto peer = connect();
        peer->send("SET key 0.0dB\r\n");
        peer->readLine();
    }

    // redis-benchmark's GET rate against this server.
    double benchmark(int clients, int pipeline, int requests) const
    {
        return BenchSupport::redisBenchmarkGetRate(redisPort, clients, pipeline, requests);
    }

    std::string redisPort;
    Child child;
};

bool haveRedis()
{
    return std::system("command -v redis-server >/dev/null && command -v redis-benchmark >/dev/null") == 0;
}

// ---- the test-device server (run as a child of this program) ----

int serveTestDevice(bool oneThread)
{
    KstTest::ConsoleTestNode node;
    std::mutex modelMutex;
    const Kst::ConsoleManager::LineCallback modelLine = KstTest::lockedConsoleLine(modelMutex);
    const std::string big = std::string(LargeReplyBytes - 1, 'x') + "\n";
    const Kst::ConsoleManager::LineCallback line = [&](Kst::Console& console, std::string& text) {
        if (text != "big\r\n")
            return modelLine(console, text);
        console.output(big);
        text.clear();
    };
    const auto announce = [](const Kst::ConsoleManager& manager) {
        std::cout << "port " << manager.getPort() << std::endl;
    };
    const auto waitForEnd = [] {
        char byte;
        while (::read(STDIN_FILENO, &byte, 1) > 0) {}
    };
    if (oneThread) {
        boost::asio::io_context io;
        auto work = boost::asio::make_work_guard(io);
        Kst::IoServiceDispatcher dispatcher(io);
        auto manager = std::make_unique<Kst::ConsoleManager>(io, dispatcher, line, node.access(),
                                                             boost::asio::ip::address_v4::loopback(), 0, true, false);
        announce(*manager);
        std::thread waiter([&] {
            waitForEnd();
            boost::asio::post(io, [&] {
                manager.reset();
                work.reset();
                io.stop();
            });
        });
        io.run();
        waiter.join();
        return 0;
    }
    IoThread io;
    Kst::ThreadedDispatcher dispatcher;
    auto manager = std::make_unique<Kst::ConsoleManager>(io.io, dispatcher, line, node.access(),
                                                         boost::asio::ip::address_v4::loopback(), 0, true, false);
    announce(*manager);
    waitForEnd();
    struct Teardown : Kst::DispatchHandler
    {
        std::unique_ptr<Kst::ConsoleManager>* manager;
        std::promise<void> done;
        void dispatch(Kst::DispatcherBase&, bool) override
        {
            manager->reset();
            done.set_value();
        }
    };
    auto teardown = std::make_unique<Teardown>();
    teardown->manager = &manager;
    std::future<void> done = teardown->done.get_future();
    dispatcher.post(std::move(teardown));
    done.wait();
    return 0;
}

// ---- measurements ----

// Gets per second, one in flight; the server's context switches per get.
struct Rate
{
    double perSecond = 0;
    double switchesPerOp = 0;
};

Rate oneGetInFlight(const Server& server, int count)
{
    auto peer = server.connect();
    const auto get = [&] {
        peer->send(server.getLine);
        for (int line = 0; line < server.replyLines; ++line) {
            if (peer->readLine().empty())
                throw std::runtime_error("no reply");
        }
    };
    for (int i = 0; i < 1000; ++i)
        get();
    const long switches = contextSwitches(server.pid);
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i)
        get();
    Rate rate;
    rate.perSecond = count / seconds(Clock::now() - start);
    rate.switchesPerOp = double(contextSwitches(server.pid) - switches) / count;
    return rate;
}

// Gets per second with every request sent at once (by a thread of its own) and the
// replies read as they come.
double pipelinedGets(const Server& server, int count)
{
    auto peer = server.connect();
    std::string requests;
    for (int i = 0; i < count; ++i)
        requests += server.getLine;
    const auto start = Clock::now();
    std::thread sender([&] { peer->send(requests); });
    int replies = 0;
    char buffer[65536];
    while (replies < count) {
        const ssize_t n = ::recv(peer->fd(), buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        replies += static_cast<int>(std::count(buffer, buffer + n, '\n'));
    }
    replies /= server.replyLines;
    const double took = seconds(Clock::now() - start);
    sender.join();
    if (replies < count)
        throw std::runtime_error("replies missing");
    return count / took;
}

struct FanOut
{
    double medianMs = 0;
    double p99Ms = 0;
    double switchesPerSet = 0;
};

// Each set (or publish) is sent when the last one reached every subscriber; its time is
// until the last subscriber has it.
FanOut fanOut(const Server& server, int subscribers, int sets, bool redis)
{
    std::vector<std::unique_ptr<LoopbackPeer>> peers;
    for (int i = 0; i < subscribers; ++i) {
        peers.push_back(server.connect());
        peers.back()->send(server.subscribeLine);
        if (redis)
            peers.back()->readUntil(":1\r\n");
        else
            peers.back()->readLine();
    }
    auto setter = server.connect();
    const auto set = [&](int i) {
        setter->send(server.setLine(i));
        if (setter->readLine().empty())
            throw std::runtime_error("no reply to the set");
    };
    // The first set tells how long one notice is (both values have the same length).
    set(0);
    std::size_t noticeBytes = 0;
    for (auto& peer : peers) {
        const std::string notice = redis ? peer->readUntil("\r\na\r\n") : peer->readLine();
        if (notice.empty())
            throw std::runtime_error("a subscriber heard nothing");
        noticeBytes = notice.size();
    }
    const int poller = ::epoll_create1(EPOLL_CLOEXEC);
    for (std::size_t i = 0; i < peers.size(); ++i) {
        ::fcntl(peers[i]->fd(), F_SETFL, ::fcntl(peers[i]->fd(), F_GETFL) | O_NONBLOCK);
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = i;
        ::epoll_ctl(poller, EPOLL_CTL_ADD, peers[i]->fd(), &event);
    }
    std::vector<std::size_t> received(peers.size(), 0);
    std::vector<double> times;
    std::vector<epoll_event> events(1024);
    char buffer[65536];
    const long switches = contextSwitches(server.pid);
    for (int s = 1; s <= sets; ++s) {
        std::fill(received.begin(), received.end(), 0);
        std::size_t done = 0;
        const auto start = Clock::now();
        setter->send(server.setLine(s));
        while (done < peers.size()) {
            const int ready = ::epoll_wait(poller, events.data(), static_cast<int>(events.size()), 10000);
            if (ready <= 0)
                throw std::runtime_error("the fan-out stalled");
            for (int e = 0; e < ready; ++e) {
                // One read per notice: the poll is level-triggered, so nothing is lost.
                const std::size_t i = events[e].data.u64;
                const ssize_t n = ::recv(peers[i]->fd(), buffer, sizeof buffer, 0);
                if (n <= 0)
                    continue;
                const bool before = received[i] >= noticeBytes;
                received[i] += static_cast<std::size_t>(n);
                done += !before && received[i] >= noticeBytes;
            }
        }
        times.push_back(seconds(Clock::now() - start) * 1000);
        if (setter->readLine().empty())
            throw std::runtime_error("no reply to the set");
    }
    FanOut result;
    result.switchesPerSet = double(contextSwitches(server.pid) - switches) / sets;
    ::close(poller);
    std::sort(times.begin(), times.end());
    result.medianMs = times[times.size() / 2];
    result.p99Ms = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    return result;
}

// ---- benchmarks ----

std::unique_ptr<Server> makeServer(int which)
{
    if (which == 0)
        return std::make_unique<HostServer>();
    return std::make_unique<DeviceServer>(which == 2);
}

const char* serverName(int which)
{
    return which == 0 ? "model host" : which == 1 ? "test device, separate threads" : "test device, one thread";
}

void BM_OneGetInFlight(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    Rate console;
    Rate redis;
    int threads = 0;
    for (auto _ : state) {
        {
            auto server = makeServer(which);
            console = oneGetInFlight(*server, SingleGets);
            threads = threadCount(server->pid);
        }
        if (haveRedis()) {
            RedisServer server;
            redis.perSecond = server.benchmark(1, 1, SingleGets);
            redis.switchesPerOp = oneGetInFlight(server, SingleGets).switchesPerOp;
        }
    }
    state.SetLabel(serverName(which));
    state.counters["console_per_s"] = console.perSecond;
    state.counters["switches_per_get"] = console.switchesPerOp;
    state.counters["server_threads"] = threads;
    if (redis.perSecond > 0) {
        state.counters["redis_per_s"] = redis.perSecond;
        state.counters["redis_switches_per_get"] = redis.switchesPerOp;
        state.counters["ratio"] = console.perSecond / redis.perSecond;
    }
}
BENCHMARK(BM_OneGetInFlight)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->UseRealTime();

void BM_PipelinedGets(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    double console = 0;
    double redisOne = 0;
    double redisMany = 0;
    for (auto _ : state) {
        {
            auto server = makeServer(which);
            pipelinedGets(*server, PipelinedGets);
            console = pipelinedGets(*server, PipelinedGets);
        }
        if (haveRedis()) {
            RedisServer server;
            redisOne = server.benchmark(1, 16, 200000);
            redisMany = server.benchmark(50, 16, 1000000);
        }
    }
    state.SetLabel(serverName(which));
    state.counters["console_per_s"] = console;
    if (redisOne > 0) {
        state.counters["redis_c1_P16_per_s"] = redisOne;
        state.counters["redis_c50_P16_per_s"] = redisMany;
        state.counters["ratio_c1"] = console / redisOne;
        state.counters["ratio_c50"] = console / redisMany;
    }
}
BENCHMARK(BM_PipelinedGets)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->UseRealTime();

void BM_FanOut(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const int subscribers = static_cast<int>(state.range(1));
    raiseFileLimit();
    FanOut console;
    FanOut redis;
    std::string failure;
    for (auto _ : state) {
        try {
            auto server = makeServer(which);
            console = fanOut(*server, subscribers, FannedOutSets, false);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        if (haveRedis()) {
            RedisServer server;
            redis = fanOut(server, subscribers, FannedOutSets, true);
        }
    }
    state.SetLabel(std::string(serverName(which)) + (failure.empty() ? "" : ": " + failure));
    state.counters["median_ms"] = console.medianMs;
    state.counters["p99_ms"] = console.p99Ms;
    state.counters["switches_per_set"] = console.switchesPerSet;
    state.counters["redis_median_ms"] = redis.medianMs;
    state.counters["redis_p99_ms"] = redis.p99Ms;
    state.counters["redis_switches_per_set"] = redis.switchesPerSet;
}
BENCHMARK(BM_FanOut)
    ->Args({0, 100})
    ->Args({0, 1000})
    ->Args({1, 100})
    ->Args({1, 1000})
    ->Args({2, 100})
    ->Args({2, 1000})
    ->Iterations(1)
    ->UseRealTime();

// Reads one reply line of any length as it arrives: the times of its first and last byte.
std::string readLongLine(LoopbackPeer& peer, Clock::time_point& firstByte)
{
    std::string reply;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::recv(peer.fd(), buffer.data(), buffer.size(), 0);
        if (n <= 0)
            throw std::runtime_error("the reply broke off");
        if (reply.empty())
            firstByte = Clock::now();
        reply.append(buffer.data(), static_cast<std::size_t>(n));
        if (buffer[static_cast<std::size_t>(n) - 1] == '\n')
            return reply;
    }
}

// Redis handing out a value of the given size: the time of the last of a few rounds, ms.
double redisLargeGetMs(std::size_t bytes)
{
    RedisServer server;
    auto peer = server.connect();
    const std::string value(bytes, 'x');
    peer->send("*3\r\n$3\r\nSET\r\n$3\r\nbig\r\n$" + std::to_string(value.size()) + "\r\n" + value + "\r\n");
    peer->readLine();
    double ms = 0;
    for (int round = 0; round < 3; ++round) {
        const auto start = Clock::now();
        peer->send("GET big\r\n");
        peer->readLine();
        peer->read(value.size() + 2);
        ms = seconds(Clock::now() - start) * 1000;
    }
    return ms;
}

// A reply of 3.5 MB through the test device: a line the server answers with a
// notification of that size. Beside it Redis handing out a value of that size.
void BM_LargeReply(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    double firstMs = 0;
    double totalMs = 0;
    double bytes = 0;
    double redisMs = 0;
    for (auto _ : state) {
        {
            auto server = makeServer(which);
            auto peer = server->connect();
            for (int round = 0; round < 3; ++round) {
                const auto start = Clock::now();
                peer->send("big\r\n");
                Clock::time_point firstByte;
                bytes = static_cast<double>(readLongLine(*peer, firstByte).size());
                const auto end = Clock::now();
                firstMs = seconds(firstByte - start) * 1000;
                totalMs = seconds(end - start) * 1000;
            }
        }
        if (haveRedis())
            redisMs = redisLargeGetMs(static_cast<std::size_t>(bytes));
    }
    state.SetLabel(serverName(which));
    state.counters["reply_bytes"] = bytes;
    state.counters["first_byte_ms"] = firstMs;
    state.counters["whole_reply_ms"] = totalMs;
    state.counters["transfer_ms"] = totalMs - firstMs;
    state.counters["redis_ms"] = redisMs;
}
BENCHMARK(BM_LargeReply)->Arg(1)->Arg(2)->Iterations(1)->UseRealTime();

// Every preset record at once through the model host, one JSON-RPC reply of 3.5 MB
// ({"method":"Get","params":["1","100","preset"]}, factory preset 76 loaded and
// stored in all hundred places first): the median of a few rounds until its first
// and its last byte, and the first round's first byte on its own. Beside it Redis
// handing out a value of that size.
void BM_HundredRecordGet(benchmark::State& state)
{
    constexpr int Rounds = 7;
    std::vector<double> firstMs;
    std::vector<double> totalMs;
    double bytes = 0;
    double redisMs = 0;
    for (auto _ : state) {
        {
            HostServer server;
            auto peer = server.connect();
            const auto command = [&peer](const std::string& method, const std::string& preset) {
                KstTest::requestFinalReply(
                    *peer, R"({"method":")" + method + R"(","params":[")" + preset + R"("],"id":"setup"})",
                    "\"setup\"");
            };
            command("Load", "76");
            for (int preset = 1; preset <= 100; ++preset)
                command("Store", std::to_string(preset));
            for (int round = 0; round < Rounds; ++round) {
                const auto start = Clock::now();
                peer->send(R"({"method":"Get","params":["1","100","preset"],"id":"big"})"
                           "\n");
                Clock::time_point firstByte;
                bytes = static_cast<double>(readLongLine(*peer, firstByte).size());
                const auto end = Clock::now();
                firstMs.push_back(seconds(firstByte - start) * 1000);
                totalMs.push_back(seconds(end - start) * 1000);
            }
        }
        if (haveRedis())
            redisMs = redisLargeGetMs(static_cast<std::size_t>(bytes));
    }
    const double coldMs = firstMs.front();
    std::sort(firstMs.begin(), firstMs.end());
    std::sort(totalMs.begin(), totalMs.end());
    state.SetLabel(serverName(0));
    state.counters["first_get_first_byte_ms"] = coldMs;
    state.counters["reply_bytes"] = bytes;
    state.counters["first_byte_ms"] = firstMs[firstMs.size() / 2];
    state.counters["whole_reply_ms"] = totalMs[totalMs.size() / 2];
    state.counters["redis_ms"] = redisMs;
}
BENCHMARK(BM_HundredRecordGet)->Iterations(1)->UseRealTime();

// A peer holds 5,000 connections that never log in, more than the model host serves at
// once; meanwhile 20 clients in a row connect and log in. Reports how many got in and
// their times from connecting to the login's answer.
void BM_LoginsUnderIdleFlood(benchmark::State& state)
{
    constexpr int IdleConnections = 5000;
    constexpr int Probes = 20;
    raiseFileLimit();
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < IdleConnections + 256) {
        state.SkipWithError("the file limit cannot hold the idle connections");
        return;
    }
    int loggedIn = 0;
    std::vector<double> loginMs;
    for (auto _ : state) {
        HostServer server;
        std::vector<std::unique_ptr<LoopbackPeer>> idle;
        idle.reserve(IdleConnections);
        // They read nothing: small receive buffers keep the kernel's share small.
        for (int i = 0; i < IdleConnections; ++i)
            idle.push_back(std::make_unique<LoopbackPeer>(server.port, true, 4096));
        // The server has taken all of them in once the last one is greeted.
        if (idle.back()->read(server.greeting.size()) != server.greeting) {
            state.SkipWithError("the last idle connection was not greeted");
            return;
        }
        std::vector<std::unique_ptr<LoopbackPeer>> probes;
        for (int i = 0; i < Probes; ++i) {
            const auto start = Clock::now();
            try {
                auto probe = std::make_unique<LoopbackPeer>(server.port);
                probe->setTimeout(1000);
                if (probe->read(server.greeting.size()) != server.greeting)
                    continue;
                probe->send(server.loginLines.front());
                if (probe->readLine() != "connect logged in as " + HostUser + "\n")
                    continue;
                loginMs.push_back(seconds(Clock::now() - start) * 1000);
                ++loggedIn;
                probes.push_back(std::move(probe));
            } catch (const std::exception&) {
                // Not admitted.
            }
        }
    }
    std::sort(loginMs.begin(), loginMs.end());
    state.counters["probes"] = Probes;
    state.counters["probes_logged_in"] = loggedIn;
    if (!loginMs.empty()) {
        state.counters["login_median_ms"] = loginMs[loginMs.size() / 2];
        state.counters["login_max_ms"] = loginMs.back();
    }
}
BENCHMARK(BM_LoginsUnderIdleFlood)->Iterations(1)->UseRealTime();

// ---- subscribers that stop reading ----

const std::string HostCommand = R"(\\Node\Config\SV\Command)";
const std::string HostResult = R"(\\Node\Config\SV\Result)";
const std::string HostName = R"(\\Node\SV\DeviceName)";

// How long requests took: reported as the longest, the 99th percentile and the median,
// in ms, and the seconds spent in waits of more than one second.
class Waits
{
public:
    void add(Clock::duration took)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ms.push_back(seconds(took) * 1000);
    }
    // Sends the line and reads the first line of its answer, whose time is added; false
    // when the connection ended instead.
    bool exchange(LoopbackPeer& peer, const std::string& line)
    {
        const auto start = Clock::now();
        peer.send(line);
        if (peer.readLine().empty())
            return false;
        add(Clock::now() - start);
        return true;
    }
    void report(benchmark::State& state, const std::string& name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_ms.empty())
            return;
        std::vector<double> sorted = m_ms;
        std::sort(sorted.begin(), sorted.end());
        double waiting = 0;
        for (const double ms : sorted)
            waiting += ms > 1000 ? ms / 1000 : 0;
        state.counters[name + "_count"] = static_cast<double>(sorted.size());
        state.counters[name + "_max_ms"] = sorted.back();
        state.counters[name + "_p99_ms"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
        state.counters[name + "_median_ms"] = sorted[sorted.size() / 2];
        state.counters[name + "_waiting_s"] = waiting;
    }

private:
    std::mutex m_mutex;
    std::vector<double> m_ms;
};

// A logged-in connection that takes little into its kernel, subscribed to the paths; it
// reads nothing from then on, as a client suspended or a laptop gone to sleep.
std::unique_ptr<LoopbackPeer> sleeperOf(const Server& server, const std::vector<std::string>& paths)
{
    auto peer = std::make_unique<LoopbackPeer>(server.port, true, 4096);
    if (peer->read(server.greeting.size()) != server.greeting)
        throw std::runtime_error("no greeting");
    for (const std::string& line : server.loginLines) {
        peer->send(line);
        peer->readLine();
    }
    for (const std::string& path : paths) {
        peer->send("sub " + path + "\r\n");
        peer->readLine();
    }
    return peer;
}

// A line that sets the path to the text (which may hold double quotes).
std::string setTextLine(const std::string& path, const std::string& text)
{
    return "set \"" + path + "\" '" + text + "'\r\n";
}

// Runs the measurement once per iteration; false when one failed, which the benchmark
// then reports instead of its figures.
bool measured(benchmark::State& state, const std::function<void()>& measure)
{
    for (auto _ : state) {
        try {
            measure();
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return false;
        }
    }
    return true;
}

// A plain client sets the processor's name 300 times, 64 KiB each, while another client
// that subscribed to it (in the plain form and the form of all texts) reads nothing:
// the time each set takes until its answer.
void setsBehindASleeper(Waits& sets)
{
    constexpr int Sets = 300;
    const std::string value(64 * 1024, 'n');
    HostServer server;
    auto sleeper = sleeperOf(server, {HostName, HostName + "\\*"});
    auto setter = server.connect();
    setter->setTimeout(60000);
    for (int i = 0; i < Sets; ++i) {
        if (!sets.exchange(*setter, setTextLine(HostName, std::string(1, static_cast<char>('a' + i % 26)) + value)))
            throw std::runtime_error("no answer to a set");
    }
}

void BM_SetsBehindASleeper(benchmark::State& state)
{
    Waits sets;
    if (!measured(state, [&sets] { setsBehindASleeper(sets); }))
        return;
    state.SetLabel(serverName(0));
    sets.report(state, "set");
}
BENCHMARK(BM_SetsBehindASleeper)->Iterations(1)->UseRealTime();

// For 36 s a client subscribed to Command, Result and the processor's name (each in the
// form of all texts) reads nothing, and a new one takes its place every 12 s, as a peer
// that reconnects does. Meanwhile ten clients write JSON-RPC requests with 256 KiB of
// padding into Command, one after another, and a probing client, as the application's
// link, gets a value and sends a JSON-RPC request line every 100 ms. The time of each of
// the writers' writes and of the probe's get and request until their answers.
struct RenewedSleepers
{
    Waits writes;
    Waits gets;
    Waits requests;
    int sleepers = 0;
};

// Runs on a client's thread until running ends; a client whose connection fails stops.
void writeCommands(const HostServer& server, int writer, const std::atomic<bool>& running, Waits& writes)
{
    auto peer = server.connect();
    peer->setTimeout(60000);
    const std::string line = setTextLine(HostCommand, R"({"method":"Test","params":[],"id":"w)" + std::to_string(writer)
                                                          + R"(","pad":")" + std::string(256 * 1024, 'p') + "\"}");
    // Until the run ends or the connection does.
    while (running.load() && writes.exchange(*peer, line)) {
    }
}

void probeHost(const HostServer& server, const std::atomic<bool>& running, Waits& gets, Waits& requests)
{
    auto probe = server.connect();
    probe->setTimeout(60000);
    while (running.load() && gets.exchange(*probe, server.getLine)
           && requests.exchange(*probe, R"({"method":"Test","params":[],"id":"probe"})"
                                        "\r\n"))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void clientsBehindRenewedSleepers(RenewedSleepers& figures)
{
    constexpr auto RunTime = std::chrono::seconds(36);
    constexpr auto Renewal = std::chrono::seconds(12);
    constexpr int Writers = 10;
    HostServer server;
    std::atomic<bool> running{true};
    const auto quietly = [](const std::function<void()>& client) {
        try {
            client();
        } catch (const std::exception&) {
            // A client whose connection fails stops; the others' figures stand.
        }
    };
    std::vector<std::thread> clients;
    for (int w = 0; w < Writers; ++w)
        clients.emplace_back(
            [&, w] { quietly([&] { writeCommands(server, w, running, figures.writes); }); });
    clients.emplace_back([&] { quietly([&] { probeHost(server, running, figures.gets, figures.requests); }); });
    std::string failure;
    try {
        const auto end = Clock::now() + RunTime;
        while (Clock::now() < end) {
            auto sleeper = sleeperOf(server, {HostCommand + "\\*", HostResult + "\\*", HostName + "\\*"});
            ++figures.sleepers;
            std::this_thread::sleep_until(std::min(end, Clock::now() + Renewal));
        }
    } catch (const std::exception& error) {
        failure = error.what();
    }
    running = false;
    for (std::thread& client : clients)
        client.join();
    if (!failure.empty())
        throw std::runtime_error(failure);
}

void BM_ClientsBehindRenewedSleepers(benchmark::State& state)
{
    RenewedSleepers figures;
    if (!measured(state, [&figures] { clientsBehindRenewedSleepers(figures); }))
        return;
    state.SetLabel(serverName(0));
    state.counters["sleepers"] = figures.sleepers;
    figures.writes.report(state, "write");
    figures.gets.report(state, "get");
    figures.requests.report(state, "request");
}
BENCHMARK(BM_ClientsBehindRenewedSleepers)->Iterations(1)->UseRealTime();

// The host's resident memory when 200 clients subscribe to the processor's name and
// read nothing while another sets it 40 times to a value of a megabyte; then all of
// them leave. Reported: the resident set before they came, the most while they were
// there, and 5 s after they left; and the time of each set until its answer.
struct FloodMemory
{
    double before = 0;
    std::atomic<double> during{0};
    double after = 0;
    Waits sets;
};

void floodSleepers(const HostServer& server, Waits& sets)
{
    constexpr int Sleepers = 200;
    constexpr int Writes = 40;
    std::vector<std::unique_ptr<LoopbackPeer>> sleepers;
    for (int i = 0; i < Sleepers; ++i)
        sleepers.push_back(sleeperOf(server, {HostName}));
    auto setter = server.connect();
    setter->setTimeout(60000);
    for (int i = 0; i < Writes; ++i) {
        const std::string value(1024 * 1024 - 512, static_cast<char>('a' + i % 26));
        if (!sets.exchange(*setter, setTextLine(HostName, value)))
            throw std::runtime_error("no answer to a set");
    }
}

void outputFloodMemory(FloodMemory& memory)
{
    HostServer server;
    const std::string pid = std::to_string(server.pid);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    memory.before = KstTest::residentMegabytes(pid);
    std::atomic<bool> sampling{true};
    std::thread sampler([&] {
        while (sampling.load()) {
            memory.during = std::max(memory.during.load(), KstTest::residentMegabytes(pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    std::string failure;
    try {
        floodSleepers(server, memory.sets);
        std::this_thread::sleep_for(std::chrono::seconds(5));
    } catch (const std::exception& error) {
        failure = error.what();
    }
    sampling = false;
    sampler.join();
    if (!failure.empty())
        throw std::runtime_error(failure);
    memory.after = KstTest::residentMegabytes(pid);
}

void BM_OutputFloodMemory(benchmark::State& state)
{
    raiseFileLimit();
    FloodMemory memory;
    if (!measured(state, [&memory] { outputFloodMemory(memory); }))
        return;
    state.SetLabel(serverName(0));
    state.counters["rss_before_MB"] = memory.before;
    state.counters["rss_flood_MB"] = memory.during.load();
    state.counters["rss_after_MB"] = memory.after;
    memory.sets.report(state, "set");
}
BENCHMARK(BM_OutputFloodMemory)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "--serve-test-device")
        return serveTestDevice(std::string(argv[2]) == "one-thread");
    ::signal(SIGPIPE, SIG_IGN);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
