#pragma once

#include <mutex>
#include <string>

struct InitStartupOptions;

namespace Kst {
class Device;
class DeviceAbstractionFactory;
class OxaInterface;
class UserTable;
} // namespace Kst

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

// Hands the options to the running model's configuration object ("Config"
// in the node VD); "Could not call initStartup()" on standard output when
// there is no model, no such object or it fails.
void startConfigurationObject(const InitStartupOptions& options);

// The running model's parts, null while none runs.
Kst::Device* modelDevice();
Kst::UserTable* modelUserTable();
// The device access object meant for the console server.
Kst::OxaInterface* modelConsoleInterface();
