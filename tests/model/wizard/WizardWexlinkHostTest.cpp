// The Wex link channel wizard as a client runs it: over TCP through the model
// host, on a processor with the Wex link card, as the first of all wizards.

#include "model/runtime/ModelHostClient.h"
#include "support/LoopbackPeer.h"
#include "support/StoredHardwareVersion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each of these prefixes ends in a separator, so that a member name can be appended directly.
const std::string WexlinkWizardSvs = "\\\\Node\\Wizard\\SV\\";
const std::string Choices = "\\\\Node\\SetupWizardCurrentChoices\\SV\\";
const std::string Card = "\\\\Node\\WexX\\SV\\";
const std::string WizardState = WexlinkWizardSvs + "WizardState";

// Adds the quotes only; quotes inside the text are not escaped.
std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string channel(int n, const char* member)
{
    return "Channel_" + std::to_string(n) + "_" + member;
}

// Runs two logins on one host: one client gives commands and reads their replies, the other only
// listens to the wizard's state. Keeping them apart stops notifications from mixing with replies.
class WizardWexlinkHostTest : public HostTest::ModelHostClient
{
protected:
    void SetUp() override
    {
        ModelHostClient::SetUp();
        // Stored before start(), so that the host finds the hardware version when it comes up.
        ASSERT_TRUE(KstTest::storeHardwareVersion((folder / "Presets.db").string(), "WexLink"));
        start();
        client = login();
        // A second client hears every state the wizard shows.
        watcher = login();
        watcher->send("sub " + WizardState + "\r\n");
        // Waiting for the reply makes sure that the subscription stands before a test changes the
        // state; otherwise the first states could be missed.
        ASSERT_EQ(watcher->readLine().compare(0, 4, "subr"), 0);
    }
    void TearDown() override
    {
        // The connections are closed before the base class takes down what they are connected to.
        watcher.reset();
        client.reset();
        ModelHostClient::TearDown();
    }

    // Reads exactly one line for each command. A command with a longer reply must not go through
    // here, or the next call would read the leftovers.
    std::string ask(const std::string& line)
    {
        client->send(line + "\r\n");
        return client->readLine();
    }
    // The value a "get" answers, or the whole reply when it is no value.
    std::string get(const std::string& path)
    {
        const std::string reply = ask("get " + path);
        const std::string head = "get " + quoted(path) + " \"";
        // The two extra characters are the closing quote and the line feed. Checking for them
        // keeps the length below from going under zero, and the angle brackets make an odd reply
        // stand out in a failed comparison.
        if (reply.compare(0, head.size(), head) != 0 || reply.size() < head.size() + 2)
            return "<" + reply + ">";
        return reply.substr(head.size(), reply.size() - head.size() - 2);
    }
    void set(const std::string& path, const std::string& value)
    {
        const std::string reply = ask("set " + path + " " + quoted(value));
        ASSERT_EQ(reply.compare(0, 4, "setr"), 0) << path << ": " << reply;
    }
    void next() { set(WexlinkWizardSvs + "WizardEvent", "Next"); }
    // The states the watcher hears up to and including that one (the
    // client's socket time-out ends a wait that never gets there).
    std::vector<std::string> heardUntil(const std::string& state)
    {
        const std::string head = "set " + quoted(WizardState) + " \"";
        std::vector<std::string> states;
        // Lines of another form are skipped. What is read here is used up, so the next call goes
        // on after the state that ended this one.
        while (states.empty() || states.back() != state) {
            const std::string line = watcher->readLine();
            if (line.empty())
                break;
            if (line.compare(0, head.size(), head) == 0)
                states.push_back(line.substr(head.size(), line.size() - head.size() - 2));
        }
        return states;
    }

    std::unique_ptr<KstTest::LoopbackPeer> client;
    std::unique_ptr<KstTest::LoopbackPeer> watcher;
};

TEST_F(WizardWexlinkHostTest, AClientSetsUpTheCardAsTheFirstOfAllWizards)
{
    ASSERT_EQ(get("\\\\Node\\SV\\HardwareVersion"), "WexLink");
    set(WexlinkWizardSvs + "WizardRunAll", "Wizards");
    set(WizardState, "RunAllPromptWexlink");
    EXPECT_EQ(get(WizardState), "RunAllPromptWexlink");
    EXPECT_EQ(get(WexlinkWizardSvs + "TitleString"), "Do you want to run Wex link wizard?");
    EXPECT_EQ(get(WexlinkWizardSvs + "WizardChoice"), "Yes");

    next();
    // The watcher also catches StartWexlinkWizard, which the wizard leaves by itself; a get after
    // next() would show only the last state.
    EXPECT_EQ(heardUntil("StartWexlinkWizardWarning"),
              std::vector<std::string>({"RunAllPromptWexlink", "StartWexlinkWizard", "StartWexlinkWizardWarning"}));
    next();
    ASSERT_EQ(get(WizardState), "WexlinkSampleRate");
    const std::string rates = WexlinkWizardSvs + "WizardGenericEnumChoice";
    // The listing has several lines, so it is read up to its end mark instead of through ask().
    client->send("ls " + rates + "\\EN\r\n");
    EXPECT_EQ(client->readUntil("endls\n"),
              "ls " + quoted(rates + "\\EN") + "\n\t.. : \n\t48 kHz : 0\n\t96 kHz : 1\nendls\n");
    // The number comes back without quotes, which get() would treat as no value, so the whole
    // reply is compared.
    EXPECT_EQ(ask("get " + rates + "\\AT\\Max"), "get " + quoted(rates + "\\AT\\Max") + " 1\n");
    set(rates, "96 kHz");
    next();
    ASSERT_EQ(get(WizardState), "WexlinkSampleRateWarning");
    EXPECT_EQ(get(WexlinkWizardSvs + "TitleString"), "At 96 kHz, Wex link has a valid channel range of 1-128.");

    next();
    ASSERT_EQ(get(WizardState), "WexlinkInputConsecutive");
    EXPECT_EQ(get(WexlinkWizardSvs + "WizardChoice"), "Yes");
    next();
    ASSERT_EQ(get(WizardState), "WexlinkInputStartChannel");
    set(Choices + channel(1, "WexlinkInputAssignment"), "200");
    // Eight consecutive channels have to fit into 1-128, so the highest start is 128 - 8 + 1 = 121
    // and the 200 is lowered to that.
    EXPECT_EQ(get(Choices + channel(1, "WexlinkInputAssignment")), "121");
    next();
    ASSERT_EQ(get(WizardState), "WexlinkInputNames");
    set(Choices + channel(3, "WexlinkInputName"), "Keys Left");
    next();
    ASSERT_EQ(get(WizardState), "WexlinkOutputConsecutive");
    EXPECT_EQ(get(WexlinkWizardSvs + "WizardChoice"), "Yes");
    next();
    ASSERT_EQ(get(WizardState), "WexlinkOutputStartChannel");
    set(Choices + channel(1, "WexlinkOutputAssignment"), "120");
    next();
    // Outputs from 120 upwards run into the inputs at 121 to 128, and the wizard puts in the
    // warning step before it asks to apply.
    ASSERT_EQ(get(WizardState), "StartWexlinkDuplicateWarning");
    EXPECT_EQ(get(WexlinkWizardSvs + "TitleString"),
              "Some Wex link channels are duplicated. This can cause audio issues.");
    next();
    ASSERT_EQ(get(WizardState), "PromptWexlinkApply");
    EXPECT_EQ(get(WexlinkWizardSvs + "WizardChoice"), "Yes");
    next();

    const std::vector<std::string> states = heardUntil("StartSetupWizard");
    // Guards the step back from the end below, which needs at least three states.
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(states.end() - 3, states.end()),
              std::vector<std::string>({"WexlinkApply", "WexlinkComplete", "StartSetupWizard"}));
    EXPECT_EQ(get(Card + "SampleRate"), "96 kHz");
    // Channel n gets 120 + n, so the inputs run from 121 to 128, counted up from the corrected
    // start channel.
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(get(Card + channel(n, "InputAssignment")), std::to_string(120 + n)) << n;
    EXPECT_EQ(get(Card + channel(3, "InputName")), "Keys Left");
    // A channel that was not renamed keeps its default name, so the new name went to channel 3
    // alone.
    EXPECT_EQ(get(Card + channel(4, "InputName")), "Wex link 4");
    // The outputs count up from the start channel 120 in the same way: channel 1 gets 120 and
    // channel 6 gets 125.
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(get(Card + channel(n, "OutputAssignment")), std::to_string(119 + n)) << n;
}

} // namespace
