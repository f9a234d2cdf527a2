#pragma once

#include "WizardModelTest.h"

#include "abstractions/DeviceAbstraction.h"
#include "config/MoravexConfig.h"
#include "config/MoravexConfigBuilder.h"
#include "objects/VD.h"
#include "support/DspDouble.h"

#include <memory>
#include <string>
#include <vector>

namespace WizardTest {

// The wizard over a measuring chain (the builder's ViraRI mode) with the DSP
// stand-in answering its measuring objects; the measuring waits are recorded
// instead of slept.
class MeasureTest : public WizardModelTest
{
protected:
    void SetUp() override
    {
        WizardModelTest::SetUp();
        wizard().setMeasurementSleeper([this](unsigned ms) { sleeps.push_back(ms); });
        dsp = std::make_unique<KstTest::DspDouble>(*device);
    }
    void TearDown() override
    {
        dsp.reset();
        WizardModelTest::TearDown();
    }

    // The default configuration with these items in the output-crossover
    // column, built in that mode (for measuring unless told) and running; it
    // is also the loaded preset's.
    void loadMeasuringChain(const std::string& crossoverItems, const std::string& buildMode = "ViraRI")
    {
        MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
        Json::Value output;
        Json::Value builderConfig;
        {
            const auto session = builder.lockSession();
            std::string error;
            ASSERT_TRUE(builder.loadTemplates(MoravexConfigBuilder::templatesPath(MORAVEX_RESOURCES_DIR), &error))
                << error;
            builderConfig = builder.defaultConfig();
            Json::Value column;
            ASSERT_TRUE(parseJsonText(crossoverItems, column, false));
            Json::Value& crossovers = builderConfig["Columns"][8];
            crossovers.resize(1);
            for (const Json::Value& item : column)
                crossovers.append(item);
            builder.setBuildMode(buildMode);
            const bool built = builder.buildConfig(output, builderConfig);
            builder.setBuildMode("");
            ASSERT_TRUE(built) << builder.lastFailure() << builder.lastError();
        }
        MoravexConfig& config = dynamic_cast<MoravexConfig&>(findChildObject(nodeVD(), "Config"));
        config.autoSave().setAllowed(false);
        Json::Value result;
        testing::internal::CaptureStdout();
        const bool applied = config.chain().applyBuilderOutput(output, result);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(applied) << result;
        config.autoSave().setAllowed(true);
        config.presetStore().record()["BuilderConfig"] = builderConfig;
        dsp->clearCommands();
    }

    // "Stereo 2-Way" in row 1 and two "Mono Fullrange" rows after it.
    static constexpr const char* stereoTwoWay = R"([["Out_CrossoverIIR", "Stereo 2-Way"],
                                                    ["Out_CrossoverIIR", "Mono Fullrange"],
                                                    ["Out_CrossoverIIR", "Mono Fullrange"]])";
    // That chain with its first row selected for measuring.
    void measureStereoTwoWay()
    {
        loadMeasuringChain(stereoTwoWay);
        selectRow("AutoEQ1");
    }

    Kst::VD& measuredVD() { return *device->getNode().getVD(1, Kst::InternalAddress()); }
    Kst::OxaObject& measured(const std::string& name) { return findChildObject(measuredVD(), name); }
    Kst::DeviceAbstraction& da(const std::string& object, const std::string& name)
    {
        return *measured(object).getDAByName(name);
    }
    double parameter(const std::string& object, const std::string& daName, const std::string& name, int x = 0)
    {
        return da(object, daName).getParameterDoubleByName(name, Kst::DAParameterIndex(x, 0));
    }
    double units(const std::string& object, const std::string& name)
    {
        return sv(measured(object), name).getValueUnits(Kst::InternalAddress(), false);
    }
    void setUnits(const std::string& object, const std::string& name, double value)
    {
        sv(measured(object), name).setValueUnits(value, Kst::InternalAddress(), true);
    }

    std::string status()
    {
        return wizard().getSvValue<Kst::OxaString>(zelMoravexWizard::WizardStatusId, Kst::InternalAddress());
    }
    std::string title()
    {
        return wizard().getSvValue<Kst::OxaString>(zelMoravexWizard::TitleStringId, Kst::InternalAddress());
    }
    std::string state() { return wizardSv("WizardState"); }
    void enter(const std::string& stateName)
    {
        ASSERT_EQ(setWizardSv("WizardState", stateName).compare(0, 4, "setr"), 0);
    }
    void event(const std::string& name) { setWizardSv("WizardEvent", name); }
    void answer(const std::string& choice) { setWizardSv("WizardChoice", choice); }
    // One device tick as the model thread runs it: the DSP first, then the wizard.
    void tick(unsigned ms = 50)
    {
        dsp->advance(ms);
        wizard().tick(ms);
    }
    // Ticks until the state differs from the one given, at most count times.
    void tickWhile(const std::string& stateName, int count = 100)
    {
        for (int i = 0; i < count && state() == stateName; ++i)
            tick();
    }
    void selectRow(const std::string& autoEqName)
    {
        enter("SelectAutoEqObject");
        ASSERT_EQ(setWizardSv("WizardAutoEqSelect", autoEqName).compare(0, 4, "setr"), 0);
        event("Next");
    }
    static KstTest::DspDouble::Answer
    reply(double code, std::vector<std::pair<std::string, std::vector<double>>> meters = {}, unsigned delayMs = 100)
    {
        KstTest::DspDouble::Answer a;
        a.delayMs = delayMs;
        a.code = code;
        a.meters = std::move(meters);
        return a;
    }
    // A measurement that the DSP finishes and then reports with these meters.
    void scriptLevel(std::vector<std::pair<std::string, std::vector<double>>> meters)
    {
        dsp->addAnswer("LevelAssist", reply(7));
        dsp->addAnswer("LevelAssist", reply(8, std::move(meters)));
    }
    void scriptAdjust(double adjust)
    {
        scriptLevel({{"p_AdjustAmountMeter", {adjust}}, {"p_SignalLevelMeter", {-42}}});
    }

    std::vector<unsigned> sleeps;
    std::unique_ptr<KstTest::DspDouble> dsp;
};

} // namespace WizardTest
