#include "runtime/ModelRuntime.h"

#include "abstractions/DeviceAbstractionFactory.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "common/ChildObject.h"
#include "common/InitStartupOptions.h"
#include "common/ModelPaths.h"
#include "common/MoravexCommand.h"
#include "config/ConfigMethods.h"
#include "config/MoravexConfig.h"
#include "config/MoravexConfigBuilder.h"
#include "config/PresetsDatabaseFile.h"
#include "console/Console.h"
#include "console/ConsoleManager.h"
#include "console/SocketConsole.h"
#include "laws/TormelLawRegistration.h"
#include "laws/ZelLawRegistration.h"
#include "library/Library.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaInterface.h"
#include "objects/VD.h"
#include "parsers/CDesignParser.h"
#include "parsers/CPOClassInfo.h"
#include "parsers/CPOParser.h"
#include "parsers/DAParser.h"
#include "parsers/DeviceDesign.h"
#include "parsers/XmlException.h"
#include "runtime/DatabaseReloader.h"
#include "runtime/ModelExitGuard.h"
#include "runtime/ModelObjectCreators.h"
#include "runtime/SocketConsoleChannel.h"
#include "storage/DataProviderRegistry.h"
#include "storage/FileDataBlockProvider.h"
#include "storage/SQLiteDataBlockProvider.h"
#include "users/UserTable.h"
#include "values/ObjectOutputHandler.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <list>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

const char* const ModelVersion = "2.0.2.0";
const char* const NodeClassName = "zelSonabrickMORAVEX";
const char* const NodeInstanceName = "MORAVEX";

// The running model; all empty while none runs.
struct RunningModel
{
    std::unique_ptr<Kst::Device> device;
    std::unique_ptr<Kst::UserTable> users;
    std::unique_ptr<Kst::OxaInterface> consoleInterface;
    // The console's data blocks, when served; they outlive the console.
    std::unique_ptr<Kst::FileDataBlockProvider> files;
    std::unique_ptr<Kst::DataProviderRegistry> storage;
    std::unique_ptr<Kst::ConsoleManager> console;
    // Listens to the configuration object's presets store; outlives the device.
    std::unique_ptr<DatabaseReloader> reloader;
};

// Never destroyed by the exit: a model still running then is stopped by the
// exit's guard (ModelExitGuard) or left alone, never torn down by a destructor.
RunningModel& runningModel()
{
    static RunningModel* const model = new RunningModel();
    return *model;
}

// The presets store's database and the data folder's "Storage" files as the
// console's "data" and "file" blocks.
void serveStorage(RunningModel& model)
{
    model.storage = std::make_unique<Kst::DataProviderRegistry>();
    try {
        auto* config = dynamic_cast<MoravexConfig*>(getConfigObject(model.device.get()));
        if (config && config->presetStore().getDataBlockProvider())
            model.storage->registerProvider("data", config->presetStore().getDataBlockProvider());
    } catch (const Kst::KstException&) {
        // A design without a configuration object has no presets database to serve.
    }
    const std::string storageFolder = getModelPaths().presetsFolder() + "/Storage";
    std::error_code error;
    std::filesystem::create_directories(storageFolder, error);
    model.files = std::make_unique<Kst::FileDataBlockProvider>(storageFolder);
    model.storage->registerProvider("file", model.files.get());
    model.console->setStorage(model.storage.get());
}

std::unique_ptr<ModelObjectCreators>& creators()
{
    static std::unique_ptr<ModelObjectCreators> registered;
    return registered;
}

// Never destroyed: read and written on the model thread, which may outlive statics.
std::string& startFailure()
{
    static std::string* const failure = new std::string();
    return *failure;
}

// The first definition file the thread's start could not read; empty when all were read.
std::string& definitionFailure()
{
    static std::string* const failure = new std::string();
    return *failure;
}

void reportToXmlOutput(const std::string& text)
{
    Kst::objectOutput(Kst::ObjectOutputHandler::XMLCategory, 0, text);
}

// The regular files of a folder whose names end in ".xml" (case counts), in
// byte order of the names; nothing when the folder does not exist.
std::vector<std::string> definitionFiles(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return files;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string path = entry->path().string();
        if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".xml") == 0 && entry->is_regular_file(error))
            files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Reads every file of the folders; the first failure ends the phase.
void readDefinitionPhase(const std::vector<std::string>& folders, const std::function<void(const std::string&)>& read)
{
    std::string current;
    try {
        for (const std::string& folder : folders) {
            for (const std::string& file : definitionFiles(folder)) {
                current = file;
                read(file);
            }
        }
    } catch (const std::exception& error) {
        std::cout << "Parser exception! " << error.what() << std::endl;
        reportToXmlOutput(error.what());
        if (definitionFailure().empty())
            definitionFailure() = "the definition file " + current + " cannot be read (" + error.what() + ")";
    }
}

// Runs one step of reading or building the design; false, with the reason
// reported, when it throws.
bool designStep(const std::function<void()>& step)
{
    std::string prefix;
    std::string message;
    try {
        step();
        return true;
    } catch (const Kst::KstException& error) {
        prefix = "Design Exception: ";
        message = error.what();
    } catch (const Kst::XmlException& error) {
        prefix = "Parse error ";
        message = error.what();
    } catch (const std::exception& error) {
        prefix = "Error ";
        message = error.what();
    }
    std::cout << prefix << message << std::endl;
    reportToXmlOutput(message);
    startFailure() = prefix + message;
    return false;
}

// The device of the design file, instantiated, refreshed and active; null when
// the design cannot give exactly one device.
bool buildDevice(Kst::Device& device, const std::string& designFile)
{
    std::list<Kst::DeviceDesign> designs;
    Kst::CPOParser poParser;
    Kst::CDesignParser designParser(&poParser);
    if (!designStep([&] { designParser.parseFile(designFile, designs); })) {
        startFailure() = "the design file " + designFile + " cannot be read (" + startFailure() + ")";
        return false;
    }
    if (designs.size() != 1) {
        const std::string message = "the design file " + designFile + " holds " + std::to_string(designs.size())
                                    + " device designs instead of one";
        std::cout << "Design Exception: " << message << std::endl;
        reportToXmlOutput(message);
        startFailure() = message;
        return false;
    }
    const bool built = designStep([&] {
        Kst::Node& node = device.getNode();
        designs.front().instantiate(node);
        node.refreshAll();
        node.refreshAllSvs();
        node.setActive(true);
    });
    if (!built)
        startFailure() = "the design of " + designFile + " cannot be built (" + startFailure() + ")";
    return built;
}

void nameNode(Kst::Device& device)
{
    const Kst::InternalAddress internal;
    Kst::VD& nodeVD = *device.getNode().getNodeVD();
    nodeVD.setAttributeText(0, NodeClassName, internal);
    nodeVD.setAttributeText(1, NodeInstanceName, internal);
    nodeVD.setAttributeValue(2, Kst::OxaValue(static_cast<Kst::UWord>(0)), internal);
    nodeVD.setAttributeText(Kst::Node::SoftwareVersion, ModelVersion, internal);
}

// Start-up and reloads run the power-up load and turn autosave on.
InitStartupOptions startupOptions()
{
    InitStartupOptions options;
    options.loadPowerUpPreset = true;
    options.enableAutosave = true;
    return options;
}

} // namespace

std::string modelVersion()
{
    return ModelVersion;
}

std::mutex& modelLock()
{
    // Never destroyed: a model thread may hold it while the process exits.
    static std::mutex* const lock = new std::mutex();
    return *lock;
}

Kst::DeviceAbstractionFactory& modelDeviceAbstractionFactory()
{
    static Kst::DeviceAbstractionFactory factory;
    return factory;
}

void registerModelObjectCreators(Kst::DeviceAbstractionFactory& factory)
{
    const ModelPaths paths = getModelPaths();
    definitionFailure().clear();
    Kst::initLibrary();
    if (!creators())
        creators() = std::make_unique<ModelObjectCreators>();
    Kst::registerTormelControlLaws();
    Kst::registerZelControlLaws();

    Kst::CPOParser poParser;
    const Kst::DAParser daParser;
    readDefinitionPhase(paths.deviceAbstractionFolders, [&](const std::string& file) {
        std::unique_ptr<Kst::DeviceAbstractionInterface> type = daParser.parseFile(file);
        factory.addInterface(std::move(type));
    });
    Kst::CPOClassInfo info;
    readDefinitionPhase(paths.processingObjectFolders, [&](const std::string& file) { poParser.readFile(info, file); });
}

void onModelThreadStarted()
{
    registerModelObjectCreators(modelDeviceAbstractionFactory());
}

void onModelThreadFinished()
{
    MoravexCommand::destroyInstance();
    MoravexConfigBuilder::destroyInstance();
    Kst::exitLibrary();
    creators().reset();
}

Kst::Device* startModelDevice()
{
    RunningModel& model = runningModel();
    auto device = std::make_unique<Kst::Device>(1, 0, 0x5678, "DEV1");
    auto users = std::make_unique<Kst::UserTable>();
    device->setDAFactory(&modelDeviceAbstractionFactory());
    device->setUserTable(users.get());
    startFailure().clear();
    // Before the configuration object opens it, and so can no longer tell an
    // empty file of the user's from one it made itself.
    PresetsDatabaseFile::keepIfUnreadable(getModelPaths().presetsDatabase);
    if (!buildDevice(*device, getModelPaths().designFile)) {
        // A definition the thread could not read is the cause of what follows.
        if (!definitionFailure().empty())
            startFailure() = definitionFailure() + "; " + startFailure();
        return nullptr;
    }
    nameNode(*device);

    MoravexCommand& registry = MoravexCommand::instance();
    registry.setDevice(device.get());
    device->getNode().setJsonRPCProcessor(&registry);
    model.consoleInterface = std::make_unique<Kst::OxaInterface>(device.get(), nullptr);
    model.users = std::move(users);
    model.device = std::move(device);

    const InitStartupOptions options = startupOptions();
    startConfigurationObject(options);
    // A presets database written as a whole block starts the configuration object again.
    model.reloader = std::make_unique<DatabaseReloader>(options);
    try {
        MoravexConfig* config = dynamic_cast<MoravexConfig*>(getConfigObject(model.device.get()));
        if (config && config->presetStore().getDataBlockProvider())
            config->presetStore().getDataBlockProvider()->addListener(model.reloader.get());
    } catch (const Kst::KstException&) {
        // A design without a configuration object has no presets store.
    }
    noteModelStarted();
    return model.device.get();
}

Kst::Device* startupModel(Kst::DispatcherBase& dispatcher, boost::asio::io_context& io, std::uint16_t port,
                          const ModelConsoleOptions& options)
{
    Kst::Device* device = startModelDevice();
    if (!device)
        return nullptr;
    RunningModel& model = runningModel();
    try {
        model.console =
            std::make_unique<Kst::ConsoleManager>(io, dispatcher, modelConsoleLine, *model.consoleInterface,
                                                  boost::asio::ip::address_v4::loopback(), port, true,
                                                  options.datagrams, options.server);
    } catch (const Kst::SocketException&) {
        std::cout << "Console server could not open port " << port << std::endl;
        startFailure() = "the console server could not open port " + std::to_string(port);
        stopModelDevice();
        return nullptr;
    }
    model.console->setUserTable(model.users.get());
    if (options.storage)
        serveStorage(model);
    // A discovery query reads who the processor is without a login.
    if (options.datagrams)
        model.console->setDatagramPublicReads({"\\\\Node\\AT\\Class_Name", "\\\\Node\\AT\\Instance_Name",
                                               "\\\\Node\\AT\\Software_Version", "\\\\Node\\SV\\HardwareVersion"});
    // JSON-RPC replies find their way back to the connection of the request.
    MoravexCommand::instance().setConsoleResolver(
        [server = model.console.get()](const Kst::Console& console) -> std::shared_ptr<MoravexCommand::ConsoleChannel> {
            std::shared_ptr<Kst::SocketConsole> connection = server->findConsole(&console);
            if (!connection)
                return nullptr;
            return std::make_shared<SocketConsoleChannel>(std::move(connection));
        });
    // A reply for every subscriber of Result waits while a connection has no room for it.
    MoravexCommand::instance().setOutputRoom([server = model.console.get()] { return server->hasRoom(); });
    std::cout << "startupModel() has completed" << std::endl;
    return device;
}

std::string modelStartFailure()
{
    return startFailure();
}

void shutdownModel()
{
    stopModelDevice();
}

std::uint16_t modelConsolePort()
{
    const RunningModel& model = runningModel();
    return model.console ? model.console->getPort() : 0;
}

const Kst::ConsoleManager* modelConsoleServer()
{
    return runningModel().console.get();
}

void modelConsoleLine(Kst::Console& console, std::string& line)
{
    std::lock_guard<std::mutex> lock(modelLock());
    try {
        line = console.processCommand(line);
    } catch (const Kst::KstException&) {
        line = Kst::ConsoleManager::ExceptionReply;
    }
}

void stopModelDevice()
{
    RunningModel& model = runningModel();
    if (!model.device)
        return;
    Json::Value store;
    store["method"] = ConfigMethods::Store;
    store["params"].append("0");
    store["id"] = "model_store";
    MoravexCommand::instance().shutdownWith(store);
    MoravexCommand::instance().setConsoleResolver(nullptr);
    MoravexCommand::instance().setOutputRoom(nullptr);
    // Closes every connection (each runs its "exit") while the device still exists.
    model.console.reset();
    model.storage.reset();
    model.files.reset();
    model.consoleInterface.reset();
    model.users.reset();
    model.device.reset();
    model.reloader.reset();
    noteModelStopped();
}

void startConfigurationObject(const InitStartupOptions& options)
{
    try {
        if (auto* config = dynamic_cast<MoravexConfig*>(getConfigObject(modelDevice()))) {
            config->initStartup(options);
            return;
        }
    } catch (const std::exception&) {
        // No model, no configuration object, or a node without the settings
        // object it needs (the lookup's runtime_error or the object model's).
    }
    std::cout << "Could not call initStartup()" << std::endl;
}

Kst::Device* modelDevice()
{
    return runningModel().device.get();
}

Kst::UserTable* modelUserTable()
{
    return runningModel().users.get();
}

Kst::OxaInterface* modelConsoleInterface()
{
    return runningModel().consoleInterface.get();
}
