/*
 * Builds the design a test asks for, starts the model from it and offers short ways to act as the
 * DSP or as a client. startWith() edits the text of the shipped design, saves it in the test's
 * folder and starts from that copy. The other helpers look objects up by name in VD 1, so they
 * work only after it. Reports and reads go through the real DA and state variable calls, while the
 * listener turns parameter writes into lines of text that tests can compare.
 */
#include "ObjectDesignTest.h"

#include "abstractions/DAParameterBase.h"
#include "abstractions/DeviceAbstraction.h"
#include "common/ChildObject.h"
#include "laws/ControlLawStringFormat.h"
#include "support/OutputLines.h"

#include <fstream>
#include <sstream>

ParameterWrites::ParameterWrites(Kst::DeviceAbstraction& da)
    : m_da(da)
{
    for (const auto& entry : m_da.getParameters())
        entry.second->addListener(this);
}

// Goes through the same parameters again to unregister, so the DA has to outlive this object.
ParameterWrites::~ParameterWrites()
{
    for (const auto& entry : m_da.getParameters())
        entry.second->removeListener(this);
}

void ParameterWrites::parameterChanged(Kst::DAParameterBase* parameter, const Kst::DAParameterIndex& index, bool)
{
    std::string write = parameter->getName();
    // Element (0, 0) goes without an index: a write to (0, 14) reads "p_Mute[0,14] 1" and one to
    // (0, 0) "p_Mute 1".
    if (index.x != 0 || index.y != 0)
        write += "[" + std::to_string(index.x) + "," + std::to_string(index.y) + "]";
    writes.push_back(write + " " + parameter->getValueString(index));
}

void ObjectDesignTest::TearDown()
{
    RunningModelTest::TearDown();
    // Released last, so that the creator is still there while the base takes the model down.
    m_configCreator.reset();
}

// The strings go into the XML as they are, without escaping; attributes has to be finished
// elements.
std::string ObjectDesignTest::instance(int id, const std::string& className, const std::string& name,
                                       const std::string& attributes)
{
    std::ostringstream text;
    text << "<ProcessingObjectInstance ID=\"" << id << "\" ClassName=\"" << className << "\" Name=\"" << name << "\">"
         << attributes << "</ProcessingObjectInstance>\n";
    return text.str();
}

Kst::Device& ObjectDesignTest::startWith(const std::string& presetObjects, bool withConfig)
{
    std::ifstream shipped(KstTest::resourcesXmlDir + "ConfigurationFiles/Moravex/SonabrickMORAVEX.xml");
    std::stringstream design;
    design << shipped.rdbuf();
    std::string text = design.str();
    const std::string emptyPreset = "<VirtualDeviceInstance ID=\"1\" ClassName=\"zelMoravexPreset\" Name=\"Preset\"/>";
    const std::string settings =
        "<ProcessingObjectInstance ID=\"1001\" ClassName=\"MoravexSettings\" Name=\"Settings\"/>";
    // Both searched texts must occur in the shipped design letter for letter. If one is not found,
    // replace() throws std::out_of_range, so a changed design stops the test here.
    text.replace(text.find(emptyPreset), emptyPreset.size(),
                 "<VirtualDeviceInstance ID=\"1\" ClassName=\"zelMoravexPreset\" Name=\"Preset\">\n" + presetObjects
                     + "</VirtualDeviceInstance>");
    // The shipped configuration object gives way to the stand-in (or to none).
    const std::string::size_type shippedConfig = text.find("<ProcessingObjectInstance ID=\"1000\"");
    if (shippedConfig != std::string::npos) {
        const std::string end = "</ProcessingObjectInstance>\n";
        // Removes the element from its opening tag up to and including the closing tag and line
        // break.
        text.erase(shippedConfig, text.find(end, shippedConfig) + end.size() - shippedConfig);
    }
    // Replacing zero characters inserts, so "Config" comes right before "Settings" in the node.
    if (withConfig)
        text.replace(text.find(settings), 0, instance(1000, "TestSignalChainConfig", "Config"));
    paths.designFile = (folder / "Design.xml").string();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // model reads it.
    std::ofstream(paths.designFile) << text;

    KstTest::OutputLines lines;
    testing::internal::CaptureStdout();
    setModelPaths(paths);
    // The flag outlasts this call, so a second start in the same test does not repeat the step.
    if (!threadStarted)
        onModelThreadStarted();
    threadStarted = true;
    testing::internal::GetCapturedStdout();
    // Has to exist before start(), which creates "Config" from its class name. Later calls reuse
    // it.
    if (!m_configCreator)
        m_configCreator = std::make_unique<Kst::OxaObjectCreator<TestSignalChainConfig>>(TestSignalChainConfig::ClassId,
                                                                                         "TestSignalChainConfig");
    Kst::Device& device = start();
    // Copied out because the collector ends with this function.
    startLines = lines.lines;
    // Null when the test asked for no configuration, so only tests that start with one may use it.
    config = withConfig ? dynamic_cast<TestSignalChainConfig*>(&findChildObject(nodeVD(), "Config")) : nullptr;
    return device;
}

Kst::OxaObject& ObjectDesignTest::object(const std::string& name)
{
    return findChildObject(*modelDevice()->getNode().getVD(1, Kst::InternalAddress()), name);
}

Kst::DeviceAbstraction& ObjectDesignTest::da(const std::string& objectName, const std::string& daName)
{
    return *object(objectName).getDAByName(daName);
}

double ObjectDesignTest::parameter(const std::string& objectName, const std::string& daName, const std::string& name,
                                   Kst::ULong x, Kst::ULong y)
{
    Kst::DeviceAbstraction& owner = da(objectName, daName);
    // Reads the element the DA holds now; no request is raised by looking.
    return owner.findParameter(owner.getParameterId(name))->getValueAsDouble(Kst::DAParameterIndex(x, y));
}

bool ObjectDesignTest::readRequested(const std::string& objectName, const std::string& daName, const std::string& name,
                                     Kst::ULong x, Kst::ULong y)
{
    Kst::DeviceAbstraction& owner = da(objectName, daName);
    // A wanted reading shows as a modified mark on the parameter's element; report() makes it go
    // away.
    return owner.isParameterModified(owner.getParameterId(name), Kst::DAParameterIndex(x, y), false);
}

void ObjectDesignTest::report(const std::string& objectName, const std::string& daName, const std::string& name,
                              double value, Kst::ULong x, Kst::ULong y)
{
    Kst::DeviceAbstraction& owner = da(objectName, daName);
    owner.completeSensorRead(owner.getParameterId(name), value, Kst::DAParameterIndex(x, y));
}

void ObjectDesignTest::readMeter(const std::string& objectName, const std::string& svName)
{
    sv(object(objectName), svName).readSensor();
}

std::string ObjectDesignTest::svText(const std::string& objectName, const std::string& svName)
{
    // As a console shows it.
    const Kst::ControlLawStringFormat format(6, Kst::StringFormat::StripZeros
                                                    | Kst::ControlLawStringFormat::UseLawFormat
                                                    | Kst::ControlLawStringFormat::ShowUnits);
    return sv(object(objectName), svName).getValueString(Kst::InternalAddress(), format, false);
}

void ObjectDesignTest::setSv(const std::string& objectName, const std::string& svName, const std::string& value)
{
    set(object(objectName), svName, value);
}

double ObjectDesignTest::units(const std::string& objectName, const std::string& svName)
{
    // Gives the bare number, where svText() gives the formatted text: -3.0 against "-3dB" for a
    // gain.
    return sv(object(objectName), svName).getValueUnits(Kst::InternalAddress(), false);
}
