#pragma once

#include "abstractions/DAParameterListener.h"
#include "common/SignalChainConfig.h"
#include "objects/OxaObjectCreator.h"
#include "support/RunningModel.h"

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

namespace Kst {
class DeviceAbstraction;
} // namespace Kst

// Stands in for the configuration object "Config": keeps the routes it is
// given and answers with the BuilderConfig a test hands it.
class TestSignalChainConfig : public Kst::OxaObject, public SignalChainConfig
{
public:
    static constexpr Kst::UWord ClassId = 1799;

    TestSignalChainConfig(Kst::ULong objectId, Kst::UWord classId, const Kst::OxaString& name,
                          const Kst::OxaObjectStructureBase* structure)
        : Kst::OxaObject(objectId, classId, name, structure)
    {
    }
    explicit TestSignalChainConfig(Kst::UWord classId)
        : Kst::OxaObject(classId)
    {
    }

    void setSignalGenRoute(Kst::Long route) override { routes.push_back(static_cast<int>(route)); }
    const Json::Value& getBuilderConfig() const override { return builderConfig; }

    std::vector<int> routes;
    Json::Value builderConfig;
};

// Writes to DA parameters in the order they happen, as "name value" or
// "name[x,y] value" away from element (0, 0).
class ParameterWrites : public Kst::DAParameterListener
{
public:
    // Listens to every parameter of the DA until destroyed.
    explicit ParameterWrites(Kst::DeviceAbstraction& da);
    ~ParameterWrites();
    ParameterWrites(const ParameterWrites&) = delete;
    ParameterWrites& operator=(const ParameterWrites&) = delete;

    void parameterChanged(Kst::DAParameterBase* parameter, const Kst::DAParameterIndex& index, bool changed) override;

    std::vector<std::string> writes;

private:
    Kst::DeviceAbstraction& m_da;
};

// The shipped model started from a design of the test's own: the shipped node
// and, in VD 1 ("Preset"), the objects the test places there; optionally a
// stand-in "Config" in the node VD.
class ObjectDesignTest : public KstTest::RunningModelTest
{
protected:
    void TearDown() override;

    // presetObjects: ProcessingObjectInstance elements for VD 1.
    Kst::Device& startWith(const std::string& presetObjects, bool withConfig = true);
    static std::string instance(int id, const std::string& className, const std::string& name,
                                const std::string& attributes = "");

    Kst::OxaObject& object(const std::string& name);
    Kst::DeviceAbstraction& da(const std::string& objectName, const std::string& daName);
    // The parameter's element as it stands, without asking the DSP for it.
    double parameter(const std::string& objectName, const std::string& daName, const std::string& name,
                     Kst::ULong x = 0, Kst::ULong y = 0);
    bool readRequested(const std::string& objectName, const std::string& daName, const std::string& name,
                       Kst::ULong x = 0, Kst::ULong y = 0);
    // What the DSP does when a reading arrives.
    void report(const std::string& objectName, const std::string& daName, const std::string& name, double value,
                Kst::ULong x = 0, Kst::ULong y = 0);
    // A client's asynchronous get of a meter SV.
    void readMeter(const std::string& objectName, const std::string& svName);
    std::string svText(const std::string& objectName, const std::string& svName);
    void setSv(const std::string& objectName, const std::string& svName, const std::string& value);
    double units(const std::string& objectName, const std::string& svName);

    TestSignalChainConfig* config = nullptr;
    // The diagnostic lines of the definitions' loading and the start.
    std::vector<std::string> startLines;

private:
    std::unique_ptr<Kst::OxaObjectCreator<TestSignalChainConfig>> m_configCreator;
};
