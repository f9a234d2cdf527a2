// The console link's speed against the model host, beside a plain socket
// client on the same host in the same run:
//  - records per second reaching the GUI thread while a second console keeps
//    setting 100 state variables the link subscribes to (a plain subscriber
//    reading the same notifications, for scale);
//  - get round trips per second, one request in flight, through TCPAdaptor
//    and through a blocking socket.
#include "BenchApplication.h"
#include "appsupport/ClientSandbox.h"
#include "appsupport/EventWait.h"
#include "appsupport/LinkTest.h"
#include "appsupport/SharedModelHost.h"
#include "link/TCPAdaptor.h"
#include "support/LoopbackPeer.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int RecordsPerIteration = 1000;

// The 93 graphic-EQ bands of the default build and six zone gains, one output gain.
std::vector<DataFromDevice> hundredStateVariables()
{
    static const char* const bands[] = {"20 Hz",    "25 Hz",    "31.5 Hz", "40 Hz",   "50 Hz",    "63 Hz",   "80 Hz",
                                        "100 Hz",   "125 Hz",   "160 Hz",  "200 Hz",  "250 Hz",   "315 Hz",  "400 Hz",
                                        "500 Hz",   "630 Hz",   "800 Hz",  "1.0 kHz", "1.25 kHz", "1.6 kHz", "2.0 kHz",
                                        "2.5 kHz",  "3.15 kHz", "4.0 kHz", "5.0 kHz", "6.3 kHz",  "8.0 kHz", "10.0 kHz",
                                        "12.5 kHz", "16.0 kHz", "20.0 kHz"};
    std::vector<DataFromDevice> list;
    for (const char* geq : {"GEQ1", "GEQ2", "GEQ3"}) {
        for (const char* band : bands)
            list.push_back({geq, band, "%", "", "sub"});
    }
    for (int channel = 1; channel <= 6; ++channel)
        list.push_back({"ZoneGains", QStringLiteral("Channel_%1_Gain").arg(channel), "%", "", "sub"});
    list.push_back({"OutputGains", "Channel_1_Gain", "%", "", "sub"});
    return list;
}

std::string pathOf(const DataFromDevice& sv)
{
    return ("\\\\Preset\\" + sv.poName + "\\SV\\" + sv.svName + "\\%").toStdString();
}

// A link logged in to the shared host, in a sandbox of its own.
struct LoggedInLink
{
    LoggedInLink()
    {
        link = std::make_unique<TCPAdaptor>();
        KstTest::connectLink(*link, KstTest::SharedModelHost::get().port(),
                             QString::fromStdString(KstTest::SharedModelHost::user()));
        if (!KstTest::waitUntil([this] { return link->isReady(); }))
            throw std::runtime_error("the link did not log in");
    }

    KstTest::ClientSandbox sandbox;
    std::unique_ptr<TCPAdaptor> link;
};

// Sets the state variables over and over from a console of its own, a
// hundred sets per write, each to a new value.
class Setter
{
public:
    explicit Setter(const std::vector<DataFromDevice>& svs)
        : m_peer(KstTest::SharedModelHost::login())
        , m_thread([this, svs] { run(svs); })
    {
    }
    ~Setter()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    void run(const std::vector<DataFromDevice>& svs)
    {
        for (int round = 0; !m_stop; ++round) {
            std::string batch;
            for (const DataFromDevice& sv : svs)
                batch += "set \"" + pathOf(sv) + "\" \"" + (round % 2 ? "30" : "60") + "\"\r\n";
            m_peer->send(batch);
            for (std::size_t i = 0; i < svs.size(); ++i)
                m_peer->readLine();
        }
    }

    std::unique_ptr<KstTest::LoopbackPeer> m_peer;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

void BM_SubscribedRecordsToGui(benchmark::State& state)
{
    KstBench::needApplication<QCoreApplication>("ClientLinkBench");
    LoggedInLink client;
    long records = 0;
    QObject::connect(client.link.get(), &TCPAdaptor::dataAvailable, client.link.get(),
                     [&records](const DataFromDevice&) { ++records; });
    const std::vector<DataFromDevice> svs = hundredStateVariables();
    for (const DataFromDevice& sv : svs)
        client.link->sendRequest(sv);
    if (!KstTest::waitUntil([&] { return records >= static_cast<long>(svs.size()); }))
        throw std::runtime_error("the subscriptions were not answered");
    Setter setter(svs);
    for (auto _ : state) {
        const long until = records + RecordsPerIteration;
        KstTest::waitUntil([&] { return records >= until; }, 60000);
    }
    state.SetItemsProcessed(state.iterations() * RecordsPerIteration);
}
BENCHMARK(BM_SubscribedRecordsToGui)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SubscribedLinesToPlainSocket(benchmark::State& state)
{
    const std::vector<DataFromDevice> svs = hundredStateVariables();
    auto subscriber = KstTest::SharedModelHost::login();
    for (const DataFromDevice& sv : svs) {
        subscriber->send("sub \"" + pathOf(sv) + "\"\r\n");
        subscriber->readLine();
    }
    Setter setter(svs);
    for (auto _ : state) {
        for (int i = 0; i < RecordsPerIteration; ++i)
            subscriber->readLine();
    }
    state.SetItemsProcessed(state.iterations() * RecordsPerIteration);
}
BENCHMARK(BM_SubscribedLinesToPlainSocket)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both clients in turns of a hundred gets, so a busy machine slows both alike;
// the counters give each one's rate and the link's share of the plain rate.
void BM_GetRoundTrips(benchmark::State& state)
{
    KstBench::needApplication<QCoreApplication>("ClientLinkBench");
    constexpr int Turn = 100;
    LoggedInLink client;
    QEventLoop answered;
    QObject::connect(client.link.get(), &TCPAdaptor::dataAvailable, &answered, &QEventLoop::quit);
    const DataFromDevice request("ZoneGains", "Channel_1_Gain", "", "", "get");
    auto peer = KstTest::SharedModelHost::login();
    const std::string line = "get \"\\\\Preset\\ZoneGains\\SV\\Channel_1_Gain\\\"\n";
    using Clock = std::chrono::steady_clock;
    Clock::duration linkTime{};
    Clock::duration plainTime{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < Turn; ++i) {
            client.link->sendRequest(request);
            answered.exec();
        }
        const Clock::time_point middle = Clock::now();
        for (int i = 0; i < Turn; ++i) {
            peer->send(line);
            benchmark::DoNotOptimize(peer->readLine());
        }
        linkTime += middle - start;
        plainTime += Clock::now() - middle;
    }
    const double gets = static_cast<double>(state.iterations()) * Turn;
    const double linkRate = gets / std::chrono::duration<double>(linkTime).count();
    const double plainRate = gets / std::chrono::duration<double>(plainTime).count();
    state.counters["link_per_s"] = linkRate;
    state.counters["plain_per_s"] = plainRate;
    state.counters["link_share"] = linkRate / plainRate;
}
BENCHMARK(BM_GetRoundTrips)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
