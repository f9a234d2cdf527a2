#pragma once

#include "abstractions/DeviceAbstractionFactory.h"
#include "objects/Wire.h"
#include "parsers/PODefinitionLoader.h"

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

namespace Kst {
class Device;
class OxaObject;
} // namespace Kst

class BuildOutputDesign;

// The object model as the processor's start-up leaves it: the SDK started,
// both families of named control laws registered, every device-abstraction
// file and every processing-object definition file of the shipped resources
// read. Built once per test process; the class registries are global.
class ResourceModel
{
public:
    static ResourceModel& instance();

    static std::string xmlFolder();
    static std::vector<std::string> deviceAbstractionFolders();

    Kst::DeviceAbstractionFactory& daFactory() { return m_daFactory; }
    // What reading the files reported: failures of DA files, of definition
    // files, and every diagnostic line written meanwhile.
    const std::vector<std::string>& daFailures() const { return m_daFailures; }
    const std::vector<Kst::DefinitionFileFailure>& poFailures() const { return m_poFailures; }
    const std::vector<std::string>& startupLines() const { return m_startupLines; }

    // Whether a definition file registered a class of this name.
    static bool hasDefinition(const std::string& className);

    // A device whose VD 1 holds what the design text and wires describe,
    // refreshed and active as after the model's start-up.
    std::unique_ptr<Kst::Device> instantiate(const BuildOutputDesign& design);
    std::unique_ptr<Kst::Device> instantiate(const std::string& designXml, const std::vector<Kst::Wire>& wires = {});

    // The VD 1 object of that name; throws when there is none.
    static Kst::OxaObject& object(Kst::Device& device, const std::string& name);

private:
    ResourceModel();
    void readDeviceAbstractions();

    Kst::DeviceAbstractionFactory m_daFactory;
    std::vector<std::string> m_daFailures;
    std::vector<Kst::DefinitionFileFailure> m_poFailures;
    std::vector<std::string> m_startupLines;
};
