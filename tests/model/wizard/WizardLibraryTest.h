#pragma once

#include "WizardModelTest.h"

#include <filesystem>
#include <string>

namespace WizardTest {

// The wizard with a tuning library of its own: a temporary copy of the
// wizard's fixture library (loading may delete superseded files).
class WizardLibraryTest : public WizardModelTest
{
protected:
    void SetUp() override
    {
        WizardModelTest::SetUp();
        const std::filesystem::path library = folder / "library";
        std::filesystem::create_directories(library);
        std::filesystem::copy(std::string(MORAVEX_TEST_DATA_DIR) + "/wizard/library", library,
                              std::filesystem::copy_options::recursive);
        WizardInfo& info = wizard().getWizardInfo();
        info.setSpeakerTuningFolder((library / "SpeakerTunings").string());
        info.setAmpDataFolder((library / "AmplifierData").string());
        info.loadLibrary();
    }

    // The XML text of the library's amplifier of that model.
    std::string amplifierXml(const std::string& model)
    {
        for (const auto& entry : wizard().getWizardInfo().amplifierXml()) {
            if (entry.first.model == model)
                return entry.second;
        }
        for (const auto& entry : wizard().getWizardInfo().poweredSpeakerXml()) {
            if (entry.first.model == model)
                return entry.second;
        }
        ADD_FAILURE() << "no amplifier " << model;
        return std::string();
    }
    void chooseText(const std::string& name, const std::string& text)
    {
        dynamic_cast<Kst::SV<Kst::OxaString>&>(sv(record(), name)).setValue(text, Kst::InternalAddress(), true);
    }
};

} // namespace WizardTest
