#pragma once

#include "abstractions/DeviceAbstractionFactory.h"
#include "objects/Wire.h"

#include <memory>
#include <string>
#include <vector>

namespace Kst {
class Device;
class OxaObject;
} // namespace Kst

class BuildOutputDesign;

// The object model as the model thread's start-up leaves it for the shipped
// resources: the SDK started, the class creators and both families of named
// control laws registered, every device-abstraction and processing-object
// definition file read. Built once per test process (the registries are
// global) and shut down with the test program.
class ResourceModel
{
public:
    static ResourceModel& instance();

    static std::string xmlFolder();
    static std::vector<std::string> deviceAbstractionFolders();
    static std::vector<std::string> processingObjectFolders();

    Kst::DeviceAbstractionFactory& daFactory() { return m_daFactory; }
    // What the start-up wrote: on standard output, and as diagnostic lines.
    const std::string& startupOutput() const { return m_startupOutput; }
    const std::vector<std::string>& startupLines() const { return m_startupLines; }

    // Whether a definition file gave a class of this name its members.
    static bool hasDefinition(const std::string& className);

    // A device whose VD 1 holds what the design text and wires describe,
    // refreshed and active as after the model's start-up.
    std::unique_ptr<Kst::Device> instantiate(const BuildOutputDesign& design);
    std::unique_ptr<Kst::Device> instantiate(const std::string& designXml, const std::vector<Kst::Wire>& wires = {});

    // The VD 1 object of that name; throws when there is none.
    static Kst::OxaObject& object(Kst::Device& device, const std::string& name);

private:
    ResourceModel();

    Kst::DeviceAbstractionFactory m_daFactory;
    std::string m_startupOutput;
    std::vector<std::string> m_startupLines;
};
