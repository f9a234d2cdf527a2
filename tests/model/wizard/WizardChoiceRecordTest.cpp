// The choice record: defaults, the snapshot in ChoicesFromLastSetupApply and
// its restore, sources above the declared maxima, and the monitor choices.

#include "WizardModelTest.h"

#include "base/Exceptions.h"
#include "common/ObjectSvTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using WizardTest::WizardModelTest;

// Exercises the record of the wizard's choices, mostly through three calls: one puts the defaults
// back, one stores the record as a text in the wizard, and one reads that text back into the
// record. Several tests compare text copies of the whole record, so a choice that a call misses
// shows up without being named. Snapshots written by hand bring in unknown names, refused values
// and broken text. The rest covers the source limits per hardware version and the monitor choices,
// where the current monitor is held both as a wizard value and by the state machine.
class WizardChoiceRecordTest : public WizardModelTest
{
protected:
    Json::Value recordTexts()
    {
        Json::Value texts;
        copyObjectSvTexts(record(), texts, Kst::InternalAddress());
        return texts;
    }
    // Puts a text directly where wizardChoicesRestore reads its snapshot, without a store, so a
    // test can offer malformed content.
    void setSnapshot(const std::string& text) { wizard().setSvValue<Kst::OxaString>(32, text, Kst::InternalAddress()); }
};

TEST_F(WizardChoiceRecordTest, DefaultsPutEveryChoiceBack)
{
    // Taken before any change, this copy is the reference for the defaults. The ASSERT_NE below
    // makes sure the changes reached the record; without it, a default call that did nothing could
    // pass.
    const Json::Value fresh = recordTexts();
    setChoice("WizardPaChannel2Source", "In5");
    setChoice("WizardPaSystemInUse", "No");
    setChoice("WizardHasStartedAtLeastOnce", "Yes");
    setChoice("Monitor4Speaker", "<Cabinet Brand=\"Other\"/>");
    setChoice("Channel_3_WexlinkInputName", "Stage");
    ASSERT_NE(recordTexts(), fresh);

    keeper().wizardChoicesDefault();
    EXPECT_EQ(recordTexts(), fresh);
    EXPECT_EQ(choice("WizardPaChannel2Source"), "In2");
    EXPECT_EQ(choice("WizardPaChannel3Source"), "In3");
    EXPECT_EQ(choice("WizardPaSystemInUse"), "Yes");
    EXPECT_EQ(choice("WizardHasStartedAtLeastOnce"), "No");
    EXPECT_TRUE(record().isActive());
}

TEST_F(WizardChoiceRecordTest, StoreThenRestoreGivesEveryChoiceBack)
{
    EXPECT_FALSE(wizard().context().choices().hasChoicesFromLastSetupApply());
    setChoice("MainSpeakerUsage", "Front \"fill\" `left`");
    setChoice("WizardPaInputFormat", "LCR");
    setChoice("Monitor2InUse", "Yes");
    setChoice("Output3AmpLevel", "-6 dB");
    setChoice("Channel_5_WexlinkInputAssignment", "17");
    const Json::Value chosen = recordTexts();

    keeper().wizardChoicesStore();
    const std::string snapshot = wizardSv("ChoicesFromLastSetupApply");
    EXPECT_EQ(snapshot.find('"'), std::string::npos) << snapshot;
    EXPECT_EQ(snapshot.find('\n'), std::string::npos);
    // With position 0, rfind matches only at the start of the text, so this checks the first
    // member of the object.
    EXPECT_EQ(snapshot.rfind("{`Channel_1_WexlinkInputAssignment`:`1`,", 0), 0u) << snapshot;
    EXPECT_NE(snapshot.find("`MainSpeakerUsage`:`Front \\`fill\\` \\u0060left\\u0060`"), std::string::npos);
    EXPECT_TRUE(wizard().context().choices().hasChoicesFromLastSetupApply());

    // The record must differ from the stored one before the restore, or the final comparison would
    // prove nothing.
    keeper().wizardChoicesDefault();
    setChoice("WizardPaInputFormat", "Stereo");
    ASSERT_NE(recordTexts(), chosen);
    keeper().wizardChoicesRestore();
    EXPECT_EQ(recordTexts(), chosen);
    EXPECT_EQ(choice("MainSpeakerUsage"), "Front \"fill\" `left`");
}

TEST_F(WizardChoiceRecordTest, RestoreSkipsWhatTheRecordLacksOrRefuses)
{
    // The unknown name and the refused value are each skipped with a log line, and the good
    // members are still taken. In name order Nope comes before WizardItemsToSetup, so a skip does
    // not end the restore.
    setSnapshot("{`Nope`:`x`,`MainSpeakerMode`:`3Way`,`WizardPaChannel1Source`:`Bogus`,"
                "`WizardItemsToSetup`:`Stage Monitors`}");
    testing::internal::CaptureStdout();
    keeper().wizardChoicesRestore();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(choice("MainSpeakerMode"), "3Way");
    EXPECT_EQ(choice("WizardItemsToSetup"), "Stage Monitors");
    // A refused value leaves the choice as it was, here at its default In1.
    EXPECT_EQ(choice("WizardPaChannel1Source"), "In1");
    EXPECT_NE(log.find("Wizard choices restore skipped Nope"), std::string::npos) << log;
    EXPECT_NE(log.find("Wizard choices restore skipped WizardPaChannel1Source"), std::string::npos) << log;
}

TEST_F(WizardChoiceRecordTest, ASnapshotThatIsNoObjectRestoresTheDefaults)
{
    const Json::Value fresh = recordTexts();
    for (const char* snapshot : {"null", "not json at all", "[`MainSpeakerMode`]", "", "{`a`:"}) {
        // Set again in each round, so that the defaults must come from this restore and not from
        // the one before.
        setChoice("MainSpeakerMode", "2Way");
        setSnapshot(snapshot);
        keeper().wizardChoicesRestore();
        EXPECT_EQ(recordTexts(), fresh) << snapshot;
    }
}

TEST_F(WizardChoiceRecordTest, AMemberThatIsNoTextEndsTheRestore)
{
    // Members are taken in name order: A.. before M.., W.. after.
    setSnapshot("{`WizardItemsToSetup`:`Stage Monitors`,`MainSpeakerMode`:3,`Monitor1InUse`:`Yes`}");
    testing::internal::CaptureStdout();
    keeper().wizardChoicesRestore();
    const std::string log = testing::internal::GetCapturedStdout();
    // MainSpeakerMode sorts first of the three, so its number 3 ends the restore before
    // Monitor1InUse and WizardItemsToSetup are reached, and both keep their defaults. A value that
    // is text but refused would only be skipped.
    EXPECT_EQ(choice("MainSpeakerMode"), "Passive");
    EXPECT_EQ(choice("Monitor1InUse"), "No");
    EXPECT_EQ(choice("WizardItemsToSetup"), "PA System");
    EXPECT_NE(log.find("Wizard choices restore failed: the choice MainSpeakerMode is no text"), std::string::npos)
        << log;
}

TEST_F(WizardChoiceRecordTest, MaxInputSourceFollowsTheHardware)
{
    // Indexed by hardware version: version 0 gives 6, versions 1 and 2 give 14, and version 3
    // gives 0.
    const int expected[] = {6, 14, 14, 0};
    for (int hardware = 0; hardware <= 3; ++hardware) {
        setHardwareVersion(hardware);
        EXPECT_EQ(wizard().context().getMaxInputSource(), expected[hardware]) << hardware;
    }
}

TEST_F(WizardChoiceRecordTest, OptionCardSourcesAreRestoredOnAProcessorWithTheCard)
{
    // Version 1 puts the highest source at 14, so the 9 and the 14 in the snapshot fit; version 0
    // would stop at 6. A snapshot may mix plain numbers with list texts such as In4.
    setHardwareVersion(1);
    setSnapshot("{`WizardPaChannel1Source`:`9`,`Monitor3Source`:`14`,`WizardPaChannel2Source`:`In4`}");
    keeper().wizardChoicesRestore();
    const Kst::InternalAddress internal;
    EXPECT_EQ(record().getSvValue<Kst::ULong>(40, internal), 9u);
    EXPECT_EQ(wizard().monitors().getMonitorSource(3), 14);
    EXPECT_EQ(choice("WizardPaChannel2Source"), "In4");

    // The raised maxima are no defaults: they stay.
    keeper().wizardChoicesDefault();
    EXPECT_EQ(dynamic_cast<Kst::SV<Kst::ULong>&>(sv(record(), "WizardPaChannel1Source")).getMax(), 14u);
    // The snapshot does not name monitor 6, so its maximum of 14 does not depend on a restored
    // value of its own.
    EXPECT_EQ(wizard().context().choices().getMonitorChoiceSV<Kst::UByte>(6, "Source").getMax(), 14);

    // Store and restore keep such a source.
    record().setSvValue<Kst::ULong>(50, 12, internal);
    keeper().wizardChoicesStore();
    // Clearing the record between store and restore means that the 12 read below came from the
    // snapshot.
    keeper().wizardChoicesDefault();
    keeper().wizardChoicesRestore();
    EXPECT_EQ(record().getSvValue<Kst::ULong>(50, internal), 12u);
}

TEST_F(WizardChoiceRecordTest, MonitorChoicesAreTypedByName)
{
    // The template type must match the named choice: InUse is no text value and Speaker is no
    // UByte, so both are type errors. Monitor 7 fails with BadSVException instead, even with the
    // type that fits InUse.
    EXPECT_THROW(wizard().context().choices().getMonitorChoiceSV<Kst::OxaString>(1, "InUse"), Kst::BadSVTypeException);
    EXPECT_THROW(wizard().context().choices().getMonitorChoiceSV<Kst::UByte>(3, "Speaker"), Kst::BadSVTypeException);
    EXPECT_THROW(wizard().context().choices().getMonitorChoiceSV<Kst::UByte>(7, "InUse"), Kst::BadSVException);
    EXPECT_EQ(wizard().context().choices().getMonitorChoiceSV<Kst::OxaString>(3, "Speaker").getName(),
              "Monitor3Speaker");

    wizard().monitors().setMonitorInUse(5, true);
    EXPECT_EQ(choice("Monitor5InUse"), "Yes");
    wizard().monitors().setMonitorInUse(5, false);
    EXPECT_EQ(choice("Monitor5InUse"), "No");
    setChoice("Monitor2Source", "In6");
    // List texts count from zero: In1 is 0, so In6 gives 5.
    EXPECT_EQ(wizard().monitors().getMonitorSource(2), 5);
}

TEST_F(WizardChoiceRecordTest, TheCurrentMonitorIsShownAndKeptByTheMachine)
{
    EXPECT_TRUE(wizard().monitors().setCurrentMonitor(4));
    EXPECT_EQ(wizardSv("CurrentMonitor"), "4");
    EXPECT_EQ(wizard().GetCurrentMonitorValue(), 4);
    // Monitor 7 is out of range: the call returns false, the shown value stops at 6 and the
    // machine keeps 4. After a refused call the two therefore differ.
    EXPECT_FALSE(wizard().monitors().setCurrentMonitor(7));
    EXPECT_EQ(wizardSv("CurrentMonitor"), "6");
    EXPECT_EQ(wizard().GetCurrentMonitorValue(), 4);
}

TEST_F(WizardChoiceRecordTest, StartedAtLeastOnceReadsTheRecord)
{
    EXPECT_FALSE(wizard().context().choices().hasStartedAtLeastOnce());
    setChoice("WizardHasStartedAtLeastOnce", "Yes");
    EXPECT_TRUE(wizard().context().choices().hasStartedAtLeastOnce());
}

} // namespace
