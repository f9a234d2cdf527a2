// Runs the processor model outside the application: the start-up hooks, the
// model with its console server on 127.0.0.1, the 50 ms device tick, and a clean
// shutdown on SIGINT or SIGTERM. One thread runs everything: the I/O service
// with every socket and timer, and the model's work items posted onto it, so a
// request is read, run and answered with no hand-over between threads.
//
//   modelhost XML_FOLDER DATA_FOLDER PORT [--sensor-reports] [--datagrams] [--storage]
//
// The presets database is DATA_FOLDER/Presets.db; a data folder without factory
// presets gets the shipped ones. PORT 0 takes a free port. Once the console
// server listens, "Console port N" is written to standard output.
// --sensor-reports (tests only): sensor readings come from standard input (see SensorReports.h).
// --datagrams (tests only): the console also answers datagrams from this machine on its port.
// --storage (tests only): "read" and "write" reach the presets database ("data") and the
// files of DATA_FOLDER/Storage ("file").
// MODELHOST_DSP_SCRIPT (tests only) naming a JSON file: the measuring objects are
// answered by a DSP stand-in playing that script (advanced before every tick)
// and the wizard's measuring waits return at once.

#include "common/ChildObject.h"
#include "common/ModelPaths.h"
#include "common/MoravexCommand.h"
#include "host/FactoryPresetsCopy.h"
#include "host/SensorReports.h"
#include "net/DispatchHandler.h"
#include "net/DispatcherBase.h"
#include "net/IoServiceDispatcher.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/VD.h"
#include "platform/ThreadsAtExit.h"
#include "runtime/DeviceTimer.h"
#include "runtime/ModelRuntime.h"
#include "support/DspDouble.h"
#include "wizard/zelMoravexWizard.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <pthread.h>
#include <signal.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

namespace {

// Ticks the device on the model thread, the DSP stand-in first when there is one.
class HostDeviceTimer : public DeviceTimer
{
public:
    HostDeviceTimer(boost::asio::io_context& io, Kst::DispatcherBase& dispatcher, Kst::Device& device,
                    KstTest::DspDouble* dsp)
        : DeviceTimer(io, dispatcher, device)
        , m_dsp(dsp)
    {
    }

protected:
    void onTimer() override
    {
        if (m_dsp)
            m_dsp->advance(static_cast<unsigned>(periodMs));
        DeviceTimer::onTimer();
    }

private:
    KstTest::DspDouble* m_dsp;
};

// The DSP stand-in of MODELHOST_DSP_SCRIPT, null without one; the process
// ends when the script cannot be read.
std::unique_ptr<KstTest::DspDouble> scriptedDsp(Kst::Device& device)
{
    const char* path = std::getenv("MODELHOST_DSP_SCRIPT");
    if (!path)
        return nullptr;
    std::ifstream file(path);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Json::Value json;
    KstTest::DspDouble::Script script;
    if (!file || !parseJsonText(text, json, false) || !KstTest::DspDouble::scriptFromJson(json, script)) {
        std::cerr << "modelhost: unusable DSP script " << path << std::endl;
        std::exit(2);
    }
    auto& wizard = dynamic_cast<zelMoravexWizard&>(findChildObject(*device.getNode().getNodeVD(), "Wizard"));
    wizard.setMeasurementSleeper([](unsigned) {});
    return std::make_unique<KstTest::DspDouble>(device, std::move(script));
}

// Runs the work that ends the model thread's loop.
class QuitHandler : public Kst::DispatchHandler
{
public:
    explicit QuitHandler(std::function<void()> quit)
        : m_quit(std::move(quit))
    {
    }
    void dispatch(Kst::DispatcherBase&, bool cancelled) override
    {
        if (!cancelled)
            m_quit();
    }

private:
    std::function<void()> m_quit;
};

bool parsePort(const std::string& text, std::uint16_t& port)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long value = std::stoul(text);
    if (value > 65535)
        return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Kst::ThreadsAtExit::waitAtExit();
    std::uint16_t port = 0;
    bool sensorReports = false;
    ModelConsoleOptions consoleOptions;
    bool usable = argc >= 4 && parsePort(argv[3], port);
    for (int option = 4; usable && option < argc; ++option) {
        const std::string name = argv[option];
        if (name == "--sensor-reports")
            sensorReports = true;
        else if (name == "--datagrams")
            consoleOptions.datagrams = true;
        else if (name == "--storage")
            consoleOptions.storage = true;
        else
            usable = false;
    }
    if (!usable) {
        std::cerr << "usage: modelhost XML_FOLDER DATA_FOLDER PORT [--sensor-reports] [--datagrams] [--storage]"
                  << std::endl;
        return 2;
    }
    std::string xmlFolder = argv[1];
    if (xmlFolder.empty() || xmlFolder.back() != '/')
        xmlFolder += '/';
    ModelPaths paths = ModelPaths::inXmlFolder(xmlFolder, std::string(argv[2]) + "/Presets.db");
    // The application-data folder: the wizard's factory tuning library is in it.
    paths.dataFolder = argv[2];
    setModelPaths(paths);
    copyFactoryPresets(argv[2]);

    // Every thread started from here leaves the two signals to the waiter.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    boost::asio::io_context io;
    auto work = boost::asio::make_work_guard(io);
    Kst::IoServiceDispatcher dispatcher(io);
    std::function<void()> quit = [&work] { work.reset(); };
    std::thread signalWaiter([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        dispatcher.post(std::make_unique<QuitHandler>([&quit] { quit(); }));
    });

    onModelThreadStarted();
    int status = 1;
    if (Kst::Device* device = startupModel(dispatcher, io, port, consoleOptions)) {
        std::cout << "Console port " << modelConsolePort() << std::endl;
        std::unique_ptr<KstTest::DspDouble> dsp = scriptedDsp(*device);
        auto timer = std::make_unique<HostDeviceTimer>(io, dispatcher, *device, dsp.get());
        std::unique_ptr<SensorReports> reports;
        if (sensorReports)
            reports = std::make_unique<SensorReports>(dispatcher);
        // Torn down on this thread while the service still runs; the service then
        // ends once nothing of the model is left on it.
        quit = [&] {
            reports.reset();
            timer.reset();
            dsp.reset();
            shutdownModel();
            work.reset();
            io.stop();
        };
        io.run();
        status = 0;
    } else {
        // Wakes the waiter so it can be joined.
        pthread_kill(signalWaiter.native_handle(), SIGTERM);
    }
    signalWaiter.join();

    // Whatever is still queued (the quit item) ends unrun.
    dispatcher.clear(true);
    onModelThreadFinished();
    return status;
}
