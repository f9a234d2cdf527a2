#pragma once

#include "runtime/ModelConsoleOptions.h"

#include <cstdint>
#include <mutex>
#include <string>

struct InitStartupOptions;

namespace boost::asio {
class io_context;
} // namespace boost::asio

namespace Kst {
class Console;
class ConsoleManager;
class Device;
class DeviceAbstractionFactory;
class DispatcherBase;
class OxaInterface;
class UserTable;
} // namespace Kst

// The console server's port when the host names none.
constexpr std::uint16_t DefaultConsolePort = 19272;

// Life cycle of the processor model on the model thread: class registration
// and definition loading when the thread starts, building and tearing down
// the device, and the registries' end when the thread finishes. The folders
// come from getModelPaths().

// "2.0.2.0".
std::string modelVersion();

// One plain mutex around every console line run against the model.
std::mutex& modelLock();

// Receives every device-abstraction type read from the definition files and
// is handed to every device the model builds.
Kst::DeviceAbstractionFactory& modelDeviceAbstractionFactory();

// SDK start-up, the processor's class creators (once), the control laws, then
// every device-abstraction definition and every processing-object definition
// in folder order and, inside a folder, in byte order of the names. A file that
// fails ends its phase; the processing-object phase runs regardless.
void registerModelObjectCreators(Kst::DeviceAbstractionFactory& factory);
void onModelThreadStarted();
// Frees the JSON-RPC registry and the configuration builder, shuts the SDK
// down and drops the class creators.
void onModelThreadFinished();

// The model without its console server: builds the device from the design,
// names the node, attaches the JSON-RPC registry and starts the configuration
// object. Null, with the reason on standard output, when the design is
// missing, malformed, holds other than one device design or cannot be built.
Kst::Device* startModelDevice();
// Stores the model's state through the configuration object's "Store" command
// (ending any command still in progress first), then frees the device and
// everything that belongs to it. Nothing without a running model.
void stopModelDevice();

// The model with its console server on 127.0.0.1 at the port (0: a free one,
// see modelConsolePort()), datagrams and limits as the options say. The server's lines run where the
// dispatcher runs them, its sockets on the I/O service: the dispatcher may post
// onto the service the model thread itself runs (one thread for everything), or
// the model thread may be pumped by its dispatcher while another thread runs the
// service. Null, with the reason on standard output, when the model cannot be
// built or the port cannot be opened; nothing is left running then.
Kst::Device* startupModel(Kst::DispatcherBase& dispatcher, boost::asio::io_context& io,
                          std::uint16_t port = DefaultConsolePort,
                          const ModelConsoleOptions& options = ModelConsoleOptions());
// Why the last start on this thread gave null, as start-up reported it (the
// design file that could not be read and the parser's reason, or the port);
// empty after a start that worked.
std::string modelStartFailure();
// Stores and tears down the running model, its console server first. On the
// dispatcher's thread, while the I/O service still runs.
void shutdownModel();
// The port the running model's console server listens on; 0 without one.
std::uint16_t modelConsolePort();
// The running model's console server, null without one.
const Kst::ConsoleManager* modelConsoleServer();
// The console server's line callback: runs the line under the model lock and
// answers an object-model failure with "Console Exception!".
void modelConsoleLine(Kst::Console& console, std::string& line);

// Hands the options to the running model's configuration object ("Config"
// in the node VD); "Could not call initStartup()" on standard output when
// there is no model, no such object or it fails.
void startConfigurationObject(const InitStartupOptions& options);

// The running model's parts, null while none runs.
Kst::Device* modelDevice();
Kst::UserTable* modelUserTable();
// The device access object meant for the console server.
Kst::OxaInterface* modelConsoleInterface();
