// Random choice records through build and apply: each run ends built and
// applied, or with a failure text, never a crash.

#include "SpeakerSystemTest.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using WizardTest::SpeakerSystemTest;

class SpeakerSystemPropertyTest : public SpeakerSystemTest
{
protected:
    // Every enum choice of the record to a random entry, the speaker and
    // amplifier choices to random library entries (or a text that is none).
    void randomChoices(std::mt19937& random)
    {
        const Kst::InternalAddress internal;
        const WizardInfo& library = wizard().getWizardInfo();
        std::vector<std::string> cabinets(library.mainCabinetList().begin(), library.mainCabinetList().end());
        cabinets.insert(cabinets.end(), library.subwooferCabinetList().begin(), library.subwooferCabinetList().end());
        cabinets.push_back("no cabinet");
        std::vector<std::string> amplifiers(library.amplifierList().begin(), library.amplifierList().end());
        amplifiers.push_back("no amplifier");
        const auto pick = [&random](const std::vector<std::string>& texts) {
            return texts[std::uniform_int_distribution<std::size_t>(0, texts.size() - 1)(random)];
        };
        Kst::OxaObject::SvList svs;
        record().listSvs(svs, internal);
        for (const auto& entry : svs) {
            Kst::SVBase& choice = *entry.second;
            const std::string name = choice.getName();
            const std::vector<Kst::OxaString>& texts = choice.getEnumList();
            const auto endsWith = [&name](const std::string& tail) {
                return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
            };
            if (texts.empty() && endsWith("Speaker")) {
                choice.setValueString(pick(cabinets), internal, true);
            } else if (name.compare(0, 6, "Output") == 0 && endsWith("Amp")) {
                choice.setValueString(pick(amplifiers), internal, true);
            } else if (!texts.empty() && name.find("Source") == std::string::npos) {
                choice.setValueString(pick(std::vector<std::string>(texts.begin(), texts.end())), internal, true);
            }
        }
        for (int output = 1; output <= 6; ++output) {
            const std::string amp = "Output" + std::to_string(output) + "Amp";
            try {
                wizard().amplifiers().setupAmpSensitivityChoices(amp, true);
                wizard().amplifiers().setupAmpLevelChoices(amp, random() % 2 == 0);
            } catch (const std::exception&) {
                // An amplifier without data stays as chosen.
            }
        }
    }
};

TEST_F(SpeakerSystemPropertyTest, RandomChoicesBuildAndApplyOrReportAFailure)
{
    placeChain();
    standInReconfig();
    std::mt19937 random(20261216);
    int built = 0;
    for (int run = 0; run < 200; ++run) {
        randomChoices(random);
        wizard().context().setWizardStatus("");
        testing::internal::CaptureStdout();
        try {
            if (builder().build()) {
                ++built;
                EXPECT_TRUE(builder().apply()) << run;
            } else {
                EXPECT_NE(wizardSv("WizardStatus"), "") << run;
            }
        } catch (const std::exception& error) {
            // What apply lets out the wizard reports as its status.
            EXPECT_STRNE(error.what(), "") << run;
        }
        testing::internal::GetCapturedStdout();
    }
    EXPECT_GT(built, 0);
}

} // namespace
