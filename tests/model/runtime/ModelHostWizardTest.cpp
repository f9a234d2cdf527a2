// The setup wizard and its choice record driven through the model host as a
// client drives them: console lines for the state protocol, JSON lines for
// the choice record's store, restore and defaults.

#include "ModelHostClient.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <map>
#include <string>
#include <vector>

namespace {

using HostTest::ModelHostClient;

// In these raw strings a backslash stands for itself, and the closing one lets a variable's name
// be appended directly. State and Event are built from HostWizardSvs during start-up, so they must
// stay below it.
const std::string HostWizardSvs = R"(\\Node\Wizard\SV\)";
const std::string Choices = R"(\\Node\SetupWizardCurrentChoices\SV\)";
const std::string State = HostWizardSvs + "WizardState";
const std::string Event = HostWizardSvs + "WizardEvent";

class ModelHostWizardTest : public ModelHostClient
{
protected:
    void SetUp() override
    {
        ModelHostClient::SetUp();
        start();
        peer = login();
    }
    // The connection is dropped before the base class cleans up, the reverse of the order in
    // SetUp.
    void TearDown() override
    {
        peer.reset();
        ModelHostClient::TearDown();
    }
    // The paths of the notices a subscriber got, up to and including the
    // first one of the path given.
    static std::vector<std::string> noticesUntil(KstTest::LoopbackPeer& watcher, const std::string& path,
                                                 const std::string& value)
    {
        std::vector<std::string> notices;
        for (;;) {
            const std::string line = watcher.readLine();
            // An empty line ends the loop, so a notice that does not come yields the lines read so
            // far instead of an endless wait.
            if (line.empty())
                return notices;
            notices.push_back(line);
            // Path and value are matched with their quotes, so a longer value that begins alike
            // does not end the search.
            if (line.find("\"" + path + "\" \"" + value + "\"") != std::string::npos)
                return notices;
        }
    }
    static bool mentions(const std::vector<std::string>& lines, const std::string& path)
    {
        for (const std::string& line : lines) {
            if (line.find("\"" + path + "\"") != std::string::npos)
                return true;
        }
        return false;
    }
    // Sends a method without parameters and expects a null error in the reply; a failure is
    // recorded, but the test goes on.
    void run(const std::string& method)
    {
        const Json::Value reply = request(*peer, R"({"method":")" + method + R"(","params":[],"id":"w"})");
        EXPECT_TRUE(reply["error"].isNull()) << method << ": " << reply;
    }
    // Reads the named choices into a map, so that whole snapshots of the record can be compared in
    // one check.
    std::map<std::string, std::string> choices(const std::vector<std::string>& names)
    {
        std::map<std::string, std::string> values;
        for (const std::string& name : names)
            values[name] = read(*peer, Choices + name);
        return values;
    }

    std::unique_ptr<KstTest::LoopbackPeer> peer;
};

TEST_F(ModelHostWizardTest, TheNodeShowsTheWizardAndItsChoiceRecordAtRest)
{
    peer->send("ls \\\\Node\r\n");
    const std::string listing = peer->readUntil("endls\n");
    EXPECT_NE(listing.find("\n\tWizard : \n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("\n\tSetupWizardCurrentChoices : \n"), std::string::npos) << listing;
    EXPECT_EQ(read(*peer, State), "Inactive = 0");
    EXPECT_EQ(read(*peer, HostWizardSvs + "ChoicesFromLastSetupApply"), "null");
    EXPECT_EQ(read(*peer, Choices + "Channel_8_WexlinkInputName"), "Unknown");
}

TEST_F(ModelHostWizardTest, TestModeThenExitReturnsToRestAndTellsTheSubscribers)
{
    // The watcher is a second connection: its notices gather apart from the replies that peer
    // reads and can be looked at later, in the order they came.
    auto watcher = login();
    ASSERT_EQ(ask(*watcher, "sub " + State).rfind("subr", 0), 0u);
    ASSERT_EQ(ask(*watcher, "sub " + Event).rfind("subr", 0), 0u);

    // RunAll is moved away from "None" first, so that the "None" read after Exit shows a reset.
    EXPECT_EQ(set(*peer, HostWizardSvs + "WizardRunAll", "Setup").rfind("setr", 0), 0u);
    EXPECT_EQ(set(*peer, State, "WizardTestMode"), "setr \"" + State + "\" \"WizardTestMode\"\n");
    EXPECT_EQ(read(*peer, HostWizardSvs + "TitleString"), "Welcome to Wizard Test Mode");
    EXPECT_TRUE(mentions(noticesUntil(*watcher, State, "WizardTestMode"), State));

    set(*peer, Event, "Exit");
    EXPECT_EQ(read(*peer, State), "Inactive = 0");
    EXPECT_EQ(read(*peer, HostWizardSvs + "WizardRunAll"), "None");
    EXPECT_EQ(read(*peer, Event), "Idle");
    // noticesUntil consumes what it reads, so the order of these two calls matters: the state's
    // return to rest is looked for before the event's return to "Idle".
    const std::vector<std::string> exit = noticesUntil(*watcher, State, "Inactive = 0");
    EXPECT_FALSE(exit.empty());
    EXPECT_TRUE(mentions(noticesUntil(*watcher, Event, "Idle"), Event));

    // "Next" at rest moves nothing: the event comes back to "Idle", the state says nothing.
    set(*peer, Event, "Next");
    EXPECT_EQ(read(*peer, Event), "Idle");
    // These are the lines up to the event's "Idle", so a state notice caused by "Next" would be
    // among them.
    const std::vector<std::string> next = noticesUntil(*watcher, Event, "Idle");
    EXPECT_TRUE(mentions(next, Event));
    EXPECT_FALSE(mentions(next, State));

    // Writing the state the wizard holds does nothing: entering it again
    // would have put RunAll back to "None".
    set(*peer, HostWizardSvs + "WizardRunAll", "Setup");
    set(*peer, State, "Inactive = 0");
    EXPECT_EQ(read(*peer, HostWizardSvs + "WizardRunAll"), "Setup");
}

TEST_F(ModelHostWizardTest, TheChoiceRecordIsDefaultedStoredAndRestoredByJsonLines)
{
    run("WizardChoicesDefault");
    const std::vector<std::string> names = {"WizardPaChannel2Source", "WizardPaChannel3Source", "WizardPaSystemInUse",
                                            "MainSpeakerUsage",       "WizardPaInputFormat",    "Monitor2InUse",
                                            "MainSpeakerMode"};
    const std::map<std::string, std::string> defaults = choices(names);
    EXPECT_EQ(defaults.at("WizardPaChannel2Source"), "In2");
    EXPECT_EQ(defaults.at("WizardPaChannel3Source"), "In3");
    EXPECT_EQ(defaults.at("WizardPaSystemInUse"), "Yes");

    // The value mixes both kinds of quotes because restoring reads text in which backquotes take
    // the place of JSON's double quotes; a value that holds either must still come back unchanged.
    const std::string usage = "Front \"fill\" `left`";
    set(*peer, Choices + "MainSpeakerUsage", usage);
    set(*peer, Choices + "WizardPaInputFormat", "LCR");
    set(*peer, Choices + "Monitor2InUse", "Yes");
    const std::map<std::string, std::string> chosen = choices(names);
    EXPECT_EQ(chosen.at("MainSpeakerUsage"), usage);
    run("WizardChoicesStore");
    run("WizardChoicesDefault");
    set(*peer, Choices + "WizardPaInputFormat", "Stereo");
    // The record has to differ from the snapshot here, or the restore that follows would prove
    // nothing.
    ASSERT_NE(choices(names), chosen);
    run("WizardChoicesRestore");
    EXPECT_EQ(choices(names), chosen);

    // A member the record lacks is skipped; the rest still comes back.
    set(*peer, HostWizardSvs + "ChoicesFromLastSetupApply", "{`Nope`:`x`,`MainSpeakerMode`:`3Way`}");
    run("WizardChoicesRestore");
    EXPECT_EQ(read(*peer, Choices + "MainSpeakerMode"), "3Way");
    // Text that is no JSON restores the defaults.
    set(*peer, HostWizardSvs + "ChoicesFromLastSetupApply", "not json at all");
    // The whole first snapshot is compared afterwards, including MainSpeakerMode, which was "3Way"
    // a moment ago.
    run("WizardChoicesRestore");
    EXPECT_EQ(choices(names), defaults);
}

} // namespace
