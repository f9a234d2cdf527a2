// The room measurement's result read: one wizard tick that takes the ten
// calculated bands and both 672-point curves from the measuring object
// (1,374 sensor reads) and turns the curves into their texts.

#include "abstractions/DeviceAbstraction.h"
#include "common/ChildObject.h"
#include "common/ModelPaths.h"
#include "common/MoravexCommand.h"
#include "config/MoravexConfig.h"
#include "config/MoravexConfigBuilder.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/VD.h"
#include "runtime/ModelRuntime.h"
#include "wizard/zelMoravexWizard.h"

#include "QuietOutput.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A running model with the measuring build of the default chain loaded and
// the wizard calculating.
class MeasuringModel
{
public:
    MeasuringModel()
    {
        char folderName[] = "/tmp/virari-result-bench-XXXXXX";
        m_folder = mkdtemp(folderName);
        setModelPaths(
            ModelPaths::inXmlFolder(std::string(MORAVEX_RESOURCES_DIR) + "/xml/", (m_folder / "Presets.db").string()));
        onModelThreadStarted();
        m_device = startModelDevice();
        Kst::VD& node = *m_device->getNode().getNodeVD();
        MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
        Json::Value output;
        {
            // The session lock covers the change of build mode and the build itself, and is
            // released at the end of this block before the chain is applied.
            const auto session = builder.lockSession();
            builder.loadTemplates(MoravexConfigBuilder::templatesPath(MORAVEX_RESOURCES_DIR), nullptr);
            builder.setBuildMode("ViraRI");
            builder.buildConfig(output, builder.defaultConfig());
            // The mode is changed back while the lock is still held, so that later builds do not
            // run in ViraRI mode.
            builder.setBuildMode("");
        }
        Json::Value result;
        dynamic_cast<MoravexConfig&>(findChildObject(node, "Config")).chain().applyBuilderOutput(output, result);
        m_wizard = &dynamic_cast<zelMoravexWizard&>(findChildObject(node, "Wizard"));
        // The sleeper returns at once, so waits that go through it add nothing to the measured
        // time.
        m_wizard->setMeasurementSleeper([](unsigned) {});
        const Kst::InternalAddress internal;
        // Puts the wizard straight into the calculating state, without running the earlier steps
        // of a measurement.
        m_wizard->getSv(zelMoravexWizard::WizardStateId, internal)->setValueString("AutoEQCalculation", internal, true);
        Kst::VD& measured = *m_device->getNode().getVD(1, internal);
        // Looked up after the chain has been applied, because the ViraRI object comes from that
        // build.
        m_autoEq = measured.getObjectByName("ViraRI", internal, true)->getDAByName("da_AutoEq");
    }
    ~MeasuringModel()
    {
        // The device is stopped before the folder with its database path is removed. The wizard
        // and autoEq references must not be used after this point.
        stopModelDevice();
        onModelThreadFinished();
        std::filesystem::remove_all(m_folder);
    }
    zelMoravexWizard& wizard() { return *m_wizard; }
    Kst::DeviceAbstraction& autoEq() { return *m_autoEq; }

private:
    std::filesystem::path m_folder;
    // These three pointers are borrowed from the running model, so the destructor deletes none of
    // them.
    Kst::Device* m_device = nullptr;
    zelMoravexWizard* m_wizard = nullptr;
    Kst::DeviceAbstraction* m_autoEq = nullptr;
};

void BM_AutoEqResultRead(benchmark::State& state)
{
    QuietOutput quiet;
    MeasuringModel model;
    Kst::DeviceAbstraction& autoEq = model.autoEq();
    const Kst::ULong meter = autoEq.getParameterId("p_ResultMeter");
    const Kst::ULong response = autoEq.getParameterId("p_RoomResponse");
    // Fills the curve with a straight line, from -12.345 at point 0 to -5.635 at point 671. This
    // is done once, since the loop completes just the meter again.
    for (Kst::ULong j = 0; j < 672; ++j)
        autoEq.completeSensorRead(response, -12.345 + 0.01 * static_cast<double>(j), Kst::DAParameterIndex(j, 0));
    MeasurementState& measurement = model.wizard().measurement();
    for (auto _ : state) {
        // Clearing the ready flag and completing the meter prepare the next result for the wizard
        // to read. The clock is stopped meanwhile, so the tick is the part that counts.
        state.PauseTiming();
        measurement.autoEqResultReady[0] = false;
        autoEq.completeSensorRead(meter, 11, Kst::DAParameterIndex(0, 0));
        state.ResumeTiming();
        model.wizard().tick(50);
    }
    // The last tick must have set the flag again, and the text must have a size of at least 1344,
    // two for each of the 672 points. A tick that read nothing would otherwise pass as a very fast
    // one.
    if (!measurement.autoEqResultReady[0] || measurement.autoEqResponseText[0].size() < 672 * 2)
        state.SkipWithError("the results were not read");
}
BENCHMARK(BM_AutoEqResultRead)->Unit(benchmark::kMillisecond);

} // namespace
