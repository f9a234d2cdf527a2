#pragma once

#include "WizardLibraryTest.h"

#include "config/MoravexConfigBuilder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace WizardTest {

// The setup flow driven as a client drives it: states, events and answers
// through the console, time through the wizard's tick.
class WizardSetupTest : public WizardLibraryTest
{
protected:
    void SetUp() override
    {
        WizardLibraryTest::SetUp();
        std::string error;
        MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
        ASSERT_TRUE(builder.loadTemplates(MoravexConfigBuilder::templatesPath(MORAVEX_RESOURCES_DIR), &error)) << error;
    }

    std::string state() { return wizardSv("WizardState"); }
    std::string title() { return wizardSv("TitleString"); }
    void event(const std::string& name) { setWizardSv("WizardEvent", name); }
    void enter(const std::string& stateName) { setWizardSv("WizardState", stateName); }
    void tick(int times = 1, Kst::ULong ms = 50)
    {
        for (int i = 0; i < times; ++i)
            wizard().tick(ms);
    }
    // The texts a list SV of the wizard offers.
    std::vector<std::string> offered(const std::string& name)
    {
        const std::vector<Kst::OxaString>& texts = sv(wizard(), name).getEnumList();
        return std::vector<std::string>(texts.begin(), texts.end());
    }
    // The library's text of the cabinet of that model (main or sub).
    std::string cabinetXml(const std::string& model)
    {
        for (const auto* list :
             {&wizard().getWizardInfo().mainCabinetXml(), &wizard().getWizardInfo().subwooferCabinetXml()}) {
            for (const auto& entry : *list) {
                if (entry.first.model == model)
                    return entry.second;
            }
        }
        ADD_FAILURE() << "no cabinet " << model;
        return std::string();
    }

    // From the start to the PA input format screen of a first run.
    void startToInputFormat(const std::string& items = "PA System")
    {
        enter("StartSetupWizard");
        tick(21);
        ASSERT_EQ(state(), "StartSetupWizardWarning");
        event("Next");
        ASSERT_EQ(state(), "SelectItemsToSetup");
        setChoice("WizardItemsToSetup", items);
        event("Next");
    }
    // The extra fixtures over the library (powered speakers with and without
    // their own amplifier entry, subs of one usage), loaded again.
    void addExtraTunings()
    {
        std::filesystem::copy(std::string(MORAVEX_TEST_DATA_DIR) + "/wizard/extra", folder / "library",
                              std::filesystem::copy_options::recursive);
        wizard().getWizardInfo().loadLibrary();
    }
    // A choice whose text holds single quotes (speaker and amplifier summaries).
    std::string setQuoted(const std::string& name, const std::string& value)
    {
        return run("set \\\\Node\\SetupWizardCurrentChoices\\SV\\" + name + " \"" + value + "\"");
    }
    // The library's amplifier of that model into output 1..6's choice.
    void chooseAmp(int output, const std::string& model)
    {
        ASSERT_EQ(setQuoted("Output" + std::to_string(output) + "Amp", amplifierXml(model)).compare(0, 4, "setr"), 0)
            << model;
    }
    // Picks a source by name on the input screen and goes on.
    void pick(const std::string& source)
    {
        ASSERT_EQ(setWizardSv("WizardSourceSelect", source).compare(0, 4, "setr"), 0) << source;
        event("Next");
    }
};

} // namespace WizardTest
