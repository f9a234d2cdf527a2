// The offline processor's hand-overs, over loopback:
//  - a 4 MB presets database copied down from and up to the model host serving
//    its data blocks (bytes per second);
//  - the offline model started in the application's model thread until a
//    console logs in to it, with the thread already running (as when the
//    operator picks the offline processor) and from a thread not yet started
//    (the first pick after start-up: registration and definitions included).
#include "BenchApplication.h"
#include "appsupport/ClientSandbox.h"
#include "common/ModelPaths.h"
#include "offline/ModelThreadObject.h"
#include "offline/PresetsDatabaseTransfer.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "startup/ClientStartup.h"
#include "support/LoopbackPeer.h"
#include "support/ModelHostProcess.h"
#include "support/TempFolder.h"
#include "users/UserTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QTcpServer>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

constexpr std::uintmax_t DatabaseBytes = 4 * 1024 * 1024;

std::string user()
{
    return Kst::UserTable::getBuiltInCredential();
}

// The host with its storage served, and a local presets database of 4 MB made
// from its own (the rest is one data block).
struct HostWithDatabase
{
    HostWithDatabase()
        : hostFolder(KstTest::makeTempFolder("presets-bench-host"))
        , localFolder(KstTest::makeTempFolder("presets-bench-local"))
        , local((localFolder / "Presets.db").string())
        , host(hostFolder, std::string(MORAVEX_RESOURCES_DIR) + "/xml/", 0, {"--storage"})
    {
        if (!host.started())
            throw std::runtime_error("the model host did not start: " + host.startupOutput());
        if (!transfer().receive(local))
            throw std::runtime_error("the host's database did not come down");
        sqlite3* db = nullptr;
        const std::uintmax_t have = std::filesystem::file_size(local);
        const std::string pad = "INSERT OR REPLACE INTO Blocks (Name, Data) VALUES ('padding', zeroblob("
                                + std::to_string(DatabaseBytes - have) + "))";
        if (sqlite3_open(local.c_str(), &db) != SQLITE_OK
            || sqlite3_exec(db, pad.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error("the local database was not padded");
        sqlite3_close(db);
        // Up once, so the host serves the same size.
        if (!transfer().send(local))
            throw std::runtime_error("the padded database did not go up");
    }
    ~HostWithDatabase()
    {
        std::error_code error;
        std::filesystem::remove_all(localFolder, error);
    }
    PresetsDatabaseTransfer transfer() const
    {
        return PresetsDatabaseTransfer("127.0.0.1", host.port(), user(), user(), nullptr);
    }

    std::filesystem::path hostFolder;
    std::filesystem::path localFolder;
    std::string local;
    KstTest::ModelHostProcess host;
};

HostWithDatabase& hostWithDatabase()
{
    static HostWithDatabase held;
    return held;
}

void BM_PresetsDatabaseDownload(benchmark::State& state)
{
    HostWithDatabase& setup = hostWithDatabase();
    for (auto _ : state) {
        if (!setup.transfer().receive(setup.local))
            state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(setup.local)));
}
BENCHMARK(BM_PresetsDatabaseDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PresetsDatabaseUpload(benchmark::State& state)
{
    HostWithDatabase& setup = hostWithDatabase();
    for (auto _ : state) {
        if (!setup.transfer().send(setup.local))
            state.SkipWithError("upload failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(setup.local)));
}
BENCHMARK(BM_PresetsDatabaseUpload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A sandboxed application-data folder with the copied-out files, the console on a free port.
struct OfflineSetup
{
    OfflineSetup()
    {
        KstBench::needApplication<QCoreApplication>("OfflinePresetsBench");
        const QString data = sandbox.applicationDataFolder();
        QDir().mkpath(data);
        ClientStartup::copyEmbeddedFiles(data, true);
        ClientStartup::setModelPaths(data);
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
        Zq8Settings().setValue(SettingsKeys::ConsolePort, QString::number(port));
    }

    KstTest::ClientSandbox sandbox;
    quint16 port = 0;
};

// A model thread whose starts and stops are seen from any thread.
struct RunningThread
{
    RunningThread()
    {
        QObject::connect(&thread, &ModelThreadObject::offlinedModelStopped, &thread, [this] { ++stops; },
                         Qt::DirectConnection);
        thread.start();
    }
    ~RunningThread()
    {
        thread.quit();
        thread.wait();
    }
    void stopModel()
    {
        const int seen = stops;
        QMetaObject::invokeMethod(&thread, "onStopOfflineModel", Qt::QueuedConnection);
        while (stops == seen)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ModelThreadObject thread;
    std::atomic<int> stops{0};
};

// Connects (retrying while nothing listens yet), reads the greeting and logs in.
bool firstLogin(quint16 port)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        std::unique_ptr<KstTest::LoopbackPeer> peer;
        try {
            peer = std::make_unique<KstTest::LoopbackPeer>(port);
        } catch (const std::runtime_error&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        peer->setTimeout(60000);
        if (peer->readLine() != "Oxanet Console\r\n")
            return false;
        peer->send("connect " + user() + " \"" + user() + "\"\r\n");
        return peer->readLine() == "connect logged in as " + user() + "\n";
    }
    return false;
}

void BM_OfflineModelStartToFirstLogin(benchmark::State& state)
{
    OfflineSetup setup;
    RunningThread running;
    // Registration done: the thread has answered a request.
    running.stopModel();
    for (auto _ : state) {
        QMetaObject::invokeMethod(&running.thread, "onStartOfflineModel", Qt::QueuedConnection);
        if (!firstLogin(setup.port))
            state.SkipWithError("no login");
        state.PauseTiming();
        running.stopModel();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OfflineModelStartToFirstLogin)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_OfflineModelColdStartToFirstLogin(benchmark::State& state)
{
    OfflineSetup setup;
    for (auto _ : state) {
        auto running = std::make_unique<RunningThread>();
        QMetaObject::invokeMethod(&running->thread, "onStartOfflineModel", Qt::QueuedConnection);
        if (!firstLogin(setup.port))
            state.SkipWithError("no login");
        state.PauseTiming();
        running.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OfflineModelColdStartToFirstLogin)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
