#pragma once

#include "WizardLibraryTest.h"

#include "common/ObjectSvTexts.h"
#include "config/MoravexConfigBuilder.h"
#include "parsers/CPOClassInfo.h"
#include "parsers/CPOParser.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace WizardTest {

// The wizard's speaker-system builder over the fixture library, with the
// builder templates loaded, and stand-ins of the chain's band objects and of
// the configuration object's rebuild for the cases the real one cannot make.
class SpeakerSystemTest : public WizardLibraryTest
{
protected:
    void SetUp() override
    {
        WizardLibraryTest::SetUp();
        std::string error;
        ASSERT_TRUE(MoravexConfigBuilder::instance().loadTemplates(
            MoravexConfigBuilder::templatesPath(MORAVEX_RESOURCES_DIR), &error))
            << error;
        config();
    }

    SpeakerSystemBuilder& builder() { return wizard().getSpeakerSystemBuilder(); }

    // The library's summary text of a main or sub cabinet of that model.
    std::string cabinetXml(const std::string& model)
    {
        const WizardInfo& library = wizard().getWizardInfo();
        for (const auto* list : {&library.mainCabinetXml(), &library.subwooferCabinetXml()}) {
            for (const auto& entry : *list) {
                if (entry.first.model == model)
                    return entry.second;
            }
        }
        ADD_FAILURE() << "no cabinet " << model;
        return std::string();
    }
    // Output n's amplifier (by model), sensitivity and level.
    void chooseAmp(int output, const std::string& model, const std::string& sensitivity, const std::string& level)
    {
        const std::string name = "Output" + std::to_string(output) + "Amp";
        chooseText(name, amplifierXml(model));
        chooseText(name + "Sensitivity", sensitivity);
        chooseText(name + "Level", level);
    }
    // Mono input and output, two-way mains and a mono sub: high on output 1,
    // low on 2, the sub on 3.
    void chooseMonoTwoWayWithSub(const std::string& main, const std::string& sub)
    {
        choose({{"WizardPaInputFormat", "Mono"},
                {"WizardPaOutputFormat", "Mono"},
                {"MainSpeakerMode", "2Way"},
                {"UsingSubSpeaker", "Yes"},
                {"WizardSubOutputFormat", "Mono"}});
        chooseText("MainSpeaker", cabinetXml(main));
        chooseText("SubSpeaker", cabinetXml(sub));
    }

    // Stand-ins of the crossover, output EQ, delay and limiter of outputs 1..6.
    void placeChain()
    {
        const std::vector<std::pair<const char*, Kst::UWord>> kinds = {
            {"CrossoverIIR", 1792}, {"PEQOut", 1793}, {"DelayOut", 1794}, {"Limiter", 1795}};
        for (const char* file : {"StandInCrossover", "StandInOutputEq", "StandInDelay", "StandInLimiter"}) {
            Kst::CPOParser parser;
            Kst::CPOClassInfo info;
            parser.readFile(info, std::string(MORAVEX_TEST_DATA_DIR) + "/wizard/" + file + ".xml");
        }
        Kst::ULong id = 5000;
        for (int output = 1; output <= 6; ++output) {
            for (const auto& kind : kinds)
                adopt(presetVD(), makeObject(id++, kind.second, kind.first + std::to_string(output)));
        }
    }
    // As a client reads it: the law's display form with units.
    std::string chain(const std::string& object, const std::string& name)
    {
        return svSettingText(sv(findChildObject(presetVD(), object), name), Kst::InternalAddress());
    }
    // A rebuild that only keeps its request; "error" makes it fail. The
    // handler's last three arguments are params, state and result.
    void standInReconfig(const std::string& error = std::string())
    {
        MoravexCommand::instance().registerMethod("Reconfig", [this, error](Kst::Console*, auto&&... rest) {
            auto args = std::forward_as_tuple(rest...);
            constexpr std::size_t count = sizeof...(rest);
            reconfigParams = std::get<count - 3>(args);
            if (error.empty())
                return static_cast<int>(MoravexCommand::Complete);
            std::get<count - 1>(args) = error;
            return static_cast<int>(MoravexCommand::Error);
        });
    }

    Json::Value reconfigParams;
};

} // namespace WizardTest
