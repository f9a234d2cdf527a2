/*
 * Times the wizard's speaker system builder on three two-way monitors, from build to apply. The
 * set-up starts the model device, makes sure a Config object exists, replaces the Reconfig command
 * and loads a temporary copy of the tuning library. The monitor choices are made once, and each
 * pass then builds and applies the same system. Afterwards the device is stopped before the copied
 * library is deleted.
 */
#include "addresses/InternalAddress.h"
#include "common/ChildObject.h"
#include "common/ModelPaths.h"
#include "common/MoravexCommand.h"
#include "config/MoravexConfigBuilder.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaObjectFactory.h"
#include "objects/OxaObjectSettings.h"
#include "objects/VD.h"
#include "parsers/CPOClassInfo.h"
#include "parsers/CPOParser.h"
#include "runtime/ModelRuntime.h"
#include "tuning/WizardInfo.h"
#include "wizard/zelMoravexWizard.h"

#include "QuietOutput.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

// Until the design has its configuration object, one that only holds what the
// command registry reports into.
void addStandInConfig(Kst::VD& node)
{
    Kst::CPOParser parser;
    Kst::CPOClassInfo info;
    // The definition is read first because createObject below asks for class 1791 by its id.
    parser.readBuffer(info, "<ProcessingObject Version='1' ClassID='1791' ClassName='zelBenchConfig'>"
                            "<StateVariable ClassName='STRING' ID='101' Name='Command' Default=''/>"
                            "<StateVariable ClassName='STRING' ID='104' Name='Command:Status' Default=''/>"
                            "<StateVariable ClassName='FLOAT32' ID='105' Name='Progress' Min='0' Max='1' Default='0'/>"
                            "<StateVariable ClassName='STRING' ID='106' Name='Result' Default=''/>"
                            "</ProcessingObject>");
    std::unique_ptr<Kst::OxaObject> created = Kst::OxaObjectFactory::createObject(1000, 1791, "Config", true);
    // Kept as a raw pointer because the node takes ownership on the next line, while init and
    // activation come after the object is in the tree.
    Kst::OxaObject* config = created.get();
    node.addChild(std::move(created));
    config->init(Kst::OxaObjectSettings());
    config->setActive(true);
}

// Three two-way monitors on all six outputs from the shipped library: the
// build (tunings, cabinets, amplifier data) and the writing of every band.
// The rebuild is a stand-in that completes at once, so the figure is the
// wizard's own work that holds the model's ticks and console lines.
void BM_SpeakerSystemBuildAndApply(benchmark::State& state)
{
    QuietOutput quiet;
    setModelPaths(ModelPaths::inXmlFolder(std::string(MORAVEX_RESOURCES_DIR) + "/xml/", std::string()));
    onModelThreadStarted();
    Kst::Device* device = startModelDevice();
    if (!device->getNode().getNodeVD()->hasObjectNamed("Config", Kst::InternalAddress(), true))
        addStandInConfig(*device->getNode().getNodeVD());
    MoravexConfigBuilder::instance().loadTemplates(MoravexConfigBuilder::templatesPath(MORAVEX_RESOURCES_DIR));
    // The lambda accepts whatever arguments follow the console, ignores them and reports Complete
    // straight away, so no chain is rebuilt inside the timed loop.
    MoravexCommand::instance().registerMethod(
        "Reconfig", [](Kst::Console*, auto&&...) { return static_cast<int>(MoravexCommand::Complete); });

    // Loading may delete superseded files: work on a copy.
    const std::filesystem::path library =
        std::filesystem::temp_directory_path() / ("speaker-system-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(library);
    std::filesystem::copy(std::string(MORAVEX_RESOURCES_DIR) + "/TuningFiles", library,
                          std::filesystem::copy_options::recursive);
    // A dynamic_cast to a reference throws std::bad_cast on a wrong type, so the run ends here and
    // not at a later use.
    auto& wizard = dynamic_cast<zelMoravexWizard&>(findChildObject(*device->getNode().getNodeVD(), "Wizard"));
    WizardInfo& info = wizard.getWizardInfo();
    // Both folders have to be set before loadLibrary, or it would not read from the copy.
    info.setSpeakerTuningFolder((library / "SpeakerTunings").string());
    info.setAmpDataFolder((library / "AmplifierData").string());
    info.loadLibrary();

    SpeakerSystemBuilder& builder = wizard.getSpeakerSystemBuilder();
    std::string speaker;
    // When several entries match, the last one wins; when none does, speaker stays empty.
    for (const auto& entry : info.mainCabinetXml()) {
        if (entry.first.model == "ST12" && entry.first.usage == "General")
            speaker = entry.second;
    }
    builder.setChoice("WizardPaSystemInUse", "No");
    // The prefix yields names such as Monitor1InUse and Monitor1Speaker. Three monitors with two
    // ways each make up the six outputs.
    for (int monitor = 1; monitor <= 3; ++monitor) {
        const std::string prefix = "Monitor" + std::to_string(monitor);
        builder.setChoice(prefix + "InUse", "Yes");
        builder.setChoice(prefix + "SpeakerMode", "2Way");
        builder.setChoice(prefix + "Speaker", speaker);
    }
    for (auto _ : state) {
        // The break leaves the loop but not the function, so the device is still stopped and the
        // copied library still removed after a failed build.
        if (!builder.build()) {
            state.SkipWithError("the build failed");
            break;
        }
        benchmark::DoNotOptimize(builder.apply());
        quiet.sink.str(std::string());
    }
    stopModelDevice();
    onModelThreadFinished();
    std::filesystem::remove_all(library);
}
BENCHMARK(BM_SpeakerSystemBuildAndApply)->Unit(benchmark::kMicrosecond);

} // namespace
