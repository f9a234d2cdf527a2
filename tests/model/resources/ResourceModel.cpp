/*
 * Starts the object model once for the test program and turns design texts into live devices. The
 * first call of instance() registers the creators and reads the definition files while recording
 * their output; each instantiation then uses the factory filled by that start. A test environment
 * ends the model after the last test.
 */
#include "ResourceModel.h"

#include "common/ModelPaths.h"
#include "runtime/ModelRuntime.h"

#include "BuildOutputDesign.h"

#include "abstractions/DeviceAbstractionInterface.h"
#include "addresses/InternalAddress.h"
#include "definitions/OxaObjectStructure.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaObject.h"
#include "objects/OxaObjectFactory.h"
#include "objects/VD.h"
#include "parsers/CDesignParser.h"
#include "parsers/CPOParser.h"
#include "parsers/DeviceDesign.h"
#include "support/OutputLines.h"

#include <gtest/gtest.h>

#include <list>
#include <stdexcept>

namespace {

// Set at the end of the constructor, so the shutdown is skipped when no test needed the model.
bool started = false;

// Ends the model thread's registrations once every test has run.
class ResourceModelShutdown : public testing::Environment
{
public:
    void TearDown() override
    {
        if (started)
            onModelThreadFinished();
    }
};

// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// object and deletes it.
testing::Environment* const shutdown = testing::AddGlobalTestEnvironment(new ResourceModelShutdown);

} // namespace

ResourceModel& ResourceModel::instance()
{
    static ResourceModel model;
    return model;
}

std::string ResourceModel::xmlFolder()
{
    return std::string(MORAVEX_RESOURCES_DIR) + "/xml/";
}

std::vector<std::string> ResourceModel::deviceAbstractionFolders()
{
    return ModelPaths::inXmlFolder(xmlFolder(), "").deviceAbstractionFolders;
}

std::vector<std::string> ResourceModel::processingObjectFolders()
{
    return ModelPaths::inXmlFolder(xmlFolder(), "").processingObjectFolders;
}

ResourceModel::ResourceModel()
{
    setModelPaths(ModelPaths::inXmlFolder(xmlFolder(), ""));
    // The recorder and the capture both have to be in place before the registration, as that is
    // when the files are read.
    KstTest::OutputLines lines;
    testing::internal::CaptureStdout();
    registerModelObjectCreators(m_daFactory);
    m_startupOutput = testing::internal::GetCapturedStdout();
    m_startupLines = lines.lines;
    started = true;
}

bool ResourceModel::hasDefinition(const std::string& className)
{
    // A name can be registered without a definition behind it, so the class counts only if its
    // structure exists and has at least one child.
    const auto& names = Kst::OxaObjectFactory::classNames();
    const auto found = names.find(Kst::OxaString(className));
    return found != names.end() && Kst::OxaObjectFactory::getStructure(found->second) != nullptr
           && !Kst::OxaObjectFactory::getStructure(found->second)->getChildren().empty();
}

std::unique_ptr<Kst::Device> ResourceModel::instantiate(const BuildOutputDesign& design)
{
    return instantiate(design.xml(), design.wires());
}

std::unique_ptr<Kst::Device> ResourceModel::instantiate(const std::string& designXml,
                                                        const std::vector<Kst::Wire>& wires)
{
    Kst::CPOParser poParser;
    // Keeps a pointer to the other parser, which is therefore declared first.
    Kst::CDesignParser designParser(&poParser);
    std::list<Kst::DeviceDesign> designs;
    designParser.parseText(designXml, designs);
    if (designs.size() != 1 || designs.front().getInstances().empty())
        throw std::runtime_error("the design text holds no single device");
    Kst::DesignVDInstance& vd = designs.front().getInstances().front();
    // Wires join the first VD of the design before it is instantiated.
    for (const Kst::Wire& wire : wires)
        vd.addWire(wire);

    auto device = std::make_unique<Kst::Device>(1, 0, 0x5678, "DEV1");
    // The factory is set ahead of the instantiation and is only pointed to, so the device must not
    // outlive the model.
    device->setDAFactory(&m_daFactory);
    Kst::Node& node = device->getNode();
    designs.front().instantiate(node);
    node.refreshAll();
    node.refreshAllSvs();
    node.setActive(true);
    return device;
}

Kst::OxaObject& ResourceModel::object(Kst::Device& device, const std::string& name)
{
    const Kst::InternalAddress internal;
    Kst::OxaObject* found = device.getNode().getVD(1, internal)->getObjectByName(Kst::OxaString(name), internal, true);
    if (!found)
        throw std::runtime_error("no object " + name);
    return *found;
}
