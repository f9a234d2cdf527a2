#pragma once

#include "ModelHostClient.h"
#include "support/LoopbackPeer.h"
#include "support/ModelHostProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace HostTest {

const std::string WizardSv = "\\\\Node\\Wizard\\SV\\";
const std::string ChoiceSv = "\\\\Node\\SetupWizardCurrentChoices\\SV\\";

// The setup wizard driven over the console server of the model host, which
// ticks the wizard by itself, with the fixture tuning library as the factory
// library of its application-data folder; the states are heard as notices of
// a subscription.
class ModelHostWizardWalk : public ModelHostClient
{
protected:
    void SetUp() override
    {
        ModelHostClient::SetUp();
        // The factory tuning library of the application-data folder.
        const std::filesystem::path factory = folder / "TuningFiles" / "Factory";
        std::filesystem::create_directories(factory);
        std::filesystem::copy(std::string(MORAVEX_TEST_DATA_DIR) + "/wizard/library", factory,
                              std::filesystem::copy_options::recursive);
        start();
        peer = login();
        send("sub " + WizardSv + "WizardState");
    }
    void TearDown() override
    {
        peer.reset();
        ModelHostClient::TearDown();
    }

    void send(const std::string& line) { peer->send(line + "\r\n"); }
    void set(const std::string& path, const std::string& value) { send("set " + path + " \"" + value + "\""); }
    // Reads up to the notice of that state; what was read when it did not come
    // within the peer's time-out.
    std::string awaitState(const std::string& state)
    {
        const std::string notice = "set \"" + WizardSv + "WizardState\" \"" + state + "\"\n";
        const std::string read = peer->readUntil(notice);
        const bool arrived =
            read.size() >= notice.size() && read.compare(read.size() - notice.size(), notice.size(), notice) == 0;
        return arrived ? state : read;
    }
    void next() { set(WizardSv + "WizardEvent", "Next"); }
    // A value as "get" replies it; notices and replies read before it are skipped.
    std::string get(const std::string& path)
    {
        send("get " + path);
        const std::string head = "get \"" + path + "\" \"";
        const std::string read = peer->readUntil(head);
        if (read.size() < head.size() || read.compare(read.size() - head.size(), head.size(), head) != 0)
            return "<no reply>";
        const std::string rest = peer->readLine();
        return rest.size() < 2 ? rest : rest.substr(0, rest.size() - 2);
    }

    // An answer (none when path is empty), Next, and the state it leads to.
    // With a title, the title that state shows.
    struct Step
    {
        std::string path;
        std::string value;
        std::string then;
        std::string title = {};
    };
    void walk(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            if (!step.path.empty())
                set(step.path, step.value);
            next();
            ASSERT_EQ(awaitState(step.then), step.then) << get(WizardSv + "WizardStatus");
            if (!step.title.empty()) {
                EXPECT_EQ(get(WizardSv + "TitleString"), step.title) << step.then;
            }
        }
    }
    // From the start of a first run to the choice of what to set up.
    void toItemsToSetup()
    {
        set(WizardSv + "WizardState", "StartSetupWizard");
        ASSERT_EQ(awaitState("StartSetupWizard"), "StartSetupWizard");
        // The host's own ticks end the start screen after a second.
        ASSERT_EQ(awaitState("StartSetupWizardWarning"), "StartSetupWizardWarning");
        walk({{"", "", "SelectItemsToSetup"}});
    }
    // From the start of a first run to the main speaker of a stereo PA on Analog1 and Analog2.
    void toMainSpeaker()
    {
        ASSERT_NO_FATAL_FAILURE(toItemsToSetup());
        walk({{ChoiceSv + "WizardItemsToSetup", "PA System", "SelectPaInputFormat"},
              {ChoiceSv + "WizardPaInputFormat", "Stereo", "SelectFirstPaInput"},
              {WizardSv + "WizardSourceSelect", "Analog1", "SelectSecondPaInput"},
              {WizardSv + "WizardSourceSelect", "Analog2", "SelectMainSpeaker"}});
    }

    std::unique_ptr<KstTest::LoopbackPeer> peer;
};

} // namespace HostTest
