/*
 * Times reading a design file, alone and together with building the design into a device. Both
 * benchmarks parse against class definitions that are loaded once, before their loops, and handed
 * to the design parser by pointer. The difference between the two figures is roughly the cost of
 * the device, its DA file and the instantiation.
 */
#include "abstractions/DeviceAbstractionInterface.h"
#include "laws/BuiltInControlLaws.h"
#include "laws/ControlLawRegistry.h"
#include "objects/Device.h"
#include "parsers/CDesignParser.h"
#include "parsers/CPOClassInfo.h"
#include "parsers/CPOParser.h"
#include "parsers/DAParser.h"
#include "parsers/DeviceDesign.h"
#include "scripting/ScriptManager.h"

#include <benchmark/benchmark.h>

#include <list>
#include <memory>
#include <string>

namespace {

// The design of the end-to-end test with its class and DA files.
const std::string dataDir = std::string(MORAVEX_RESOURCES_DIR) + "/../tests/data/design/";

struct Definitions
{
    // Empties the law registry before filling it, so a second construction in the same process
    // starts from the same state as the first.
    Definitions()
    {
        Kst::clearControlLaws();
        Kst::registerBuiltInControlLaws();
        Kst::ScriptManager::getInstance().startup();
        for (const char* file : {"zelTestGain.xml", "zelTestMeter.xml"}) {
            Kst::CPOClassInfo info;
            parser.readFile(info, dataDir + file);
        }
    }
    Kst::CPOParser parser;
};

void BM_ReadAndInstantiateTestDesign(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles the
    // iteration count; the setup then runs only on the first call. BM_ReadTestDesign has a
    // separate instance.
    static Definitions definitions;
    Kst::CDesignParser designParser(&definitions.parser);
    for (auto _ : state) {
        std::list<Kst::DeviceDesign> designs;
        designParser.parseFile(dataDir + "endToEnd.xml", designs);
        Kst::Device device(1, 0, 1110, "Box");
        std::unique_ptr<Kst::DeviceAbstractionInterface> mix = Kst::DAParser().parseFile(dataDir + "zelTestMixDA.xml");
        // The DA interface is handed over before the design is instantiated on the device's node.
        // Device and designs are local to the pass, so their destruction is timed too.
        device.getDAFactory().addInterface(std::move(mix));
        // front() requires that parsing left at least one design in the list.
        designs.front().instantiate(device.getNode());
        benchmark::DoNotOptimize(&device);
    }
}
BENCHMARK(BM_ReadAndInstantiateTestDesign)->Unit(benchmark::kMicrosecond);

void BM_ReadTestDesign(benchmark::State& state)
{
    static Definitions definitions;
    Kst::CDesignParser designParser(&definitions.parser);
    for (auto _ : state) {
        std::list<Kst::DeviceDesign> designs;
        designParser.parseFile(dataDir + "endToEnd.xml", designs);
        benchmark::DoNotOptimize(designs.size());
    }
}
BENCHMARK(BM_ReadTestDesign)->Unit(benchmark::kMicrosecond);

} // namespace
