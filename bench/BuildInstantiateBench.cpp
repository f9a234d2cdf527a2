#include "BuildOutputDesign.h"

#include "common/ModelPaths.h"
#include "config/MoravexConfigBuilder.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaObjectFactory.h"
#include "parsers/CDesignParser.h"
#include "parsers/CPOParser.h"
#include "parsers/DeviceDesign.h"
#include "runtime/ModelRuntime.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <list>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

// The model's classes and definitions, and the default build of the shipped
// templates as a design of VD 1.
struct DefaultBuild
{
    DefaultBuild()
    {
        const std::string resources(MORAVEX_RESOURCES_DIR);
        setModelPaths(ModelPaths::inXmlFolder(resources + "/xml/", std::string()));
        std::ostringstream quiet;
        std::streambuf* previous = std::cout.rdbuf(quiet.rdbuf());
        registerModelObjectCreators(factory);
        std::cout.rdbuf(previous);

        MoravexConfigBuilder builder;
        builder.loadTemplates(MoravexConfigBuilder::templatesPath(resources));
        builder.buildConfig(output, builder.defaultConfig());
        // Classes not yet defined are left out, as the design reader would
        // refuse their names.
        std::set<std::string> leaveOut;
        for (const std::string& name : output.getMemberNames()) {
            const Json::Value& entry = output[name];
            if (entry.isObject() && entry.isMember("ClassName")
                && !Kst::OxaObjectFactory::classNames().count(Kst::OxaString(entry["ClassName"].asString())))
                leaveOut.insert(name);
        }
        design = std::make_unique<BuildOutputDesign>(output, leaveOut);
        xml = design->xml();
    }
    ~DefaultBuild() { onModelThreadFinished(); }

    Kst::DeviceAbstractionFactory factory;
    Json::Value output;
    std::unique_ptr<BuildOutputDesign> design;
    std::string xml;
};

// The design read and its objects created, populated and refreshed in a new
// device, as the configuration object rebuilds VD 1 after a build.
void BM_InstantiateDefaultBuild(benchmark::State& state)
{
    static DefaultBuild build;
    for (auto _ : state) {
        Kst::CPOParser poParser;
        Kst::CDesignParser designParser(&poParser);
        std::list<Kst::DeviceDesign> designs;
        designParser.parseText(build.xml, designs);
        for (const Kst::Wire& wire : build.design->wires())
            designs.front().getInstances().front().addWire(wire);
        Kst::Device device(1, 0, 0x5678, "DEV1");
        device.setDAFactory(&build.factory);
        designs.front().instantiate(device.getNode());
        device.getNode().refreshAllSvs();
        benchmark::DoNotOptimize(&device);
    }
    state.counters["objects"] = static_cast<double>(build.design->objects().size());
}
BENCHMARK(BM_InstantiateDefaultBuild)->Unit(benchmark::kMicrosecond);

} // namespace
