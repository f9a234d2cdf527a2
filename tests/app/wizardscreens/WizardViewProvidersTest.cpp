// The dial, dialog and feedback-suppression graph pages' texts come from
// their description files: every entry of a state is applied, a heading even
// when empty, other children only with text.

#include "appsupport/QtPrinters.h"
#include "wizardscreens/WizardDialProvider.h"
#include "wizardscreens/WizardDialogProvider.h"
#include "wizardscreens/WizardHwlGraphProvider.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Sets states on the dialog, dial and graph providers and checks the properties and signals that
// result from the shipped description files. Signal spies show how often a property was written
// and with what text, which the getters alone cannot tell, and texts collects the first argument
// of each recorded signal for that. Some tests use one provider for several states on purpose,
// because texts that a new state does not set stay from the state before.
QStringList texts(const QSignalSpy& spy)
{
    QStringList all;
    for (const QList<QVariant>& arguments : spy)
        all << arguments.at(0).toString();
    return all;
}

TEST(WizardDialogProviderTest, AnEntryWithEveryChildSetsEachPropertyOnce)
{
    WizardDialogProvider dialog;
    // A spy records only what is emitted after its construction, so all of them have to exist
    // before the state is set.
    QSignalSpy state(&dialog, &WizardDialogProvider::wizardStateChanged);
    QSignalSpy heading(&dialog, &WizardDialogProvider::headingChanged);
    QSignalSpy button(&dialog, &WizardDialogProvider::buttonTextChanged);
    QSignalSpy next(&dialog, &WizardDialogProvider::svNextValChanged);
    QSignalSpy image(&dialog, &WizardDialogProvider::imageSrcChanged);
    QSignalSpy body(&dialog, &WizardDialogProvider::displayTextChanged);
    QSignalSpy nextPath(&dialog, &WizardDialogProvider::svNextChanged);
    dialog.setWizardState("GainDown");
    EXPECT_EQ(texts(state), QStringList({"GainDown"}));
    EXPECT_EQ(texts(heading), QStringList({"Fully lower mixer outputs"}));
    EXPECT_EQ(texts(button), QStringList({"Click Here when done"}));
    EXPECT_EQ(texts(next), QStringList({"Next"}));
    EXPECT_EQ(texts(image), QStringList({"/images/Wizards/LowerMixerOutputs.png"}));
    // The entry for this state gives no body text, so that setter is not reached. The next path
    // stays silent too, as it is not taken from the description.
    EXPECT_TRUE(body.isEmpty());
    EXPECT_TRUE(nextPath.isEmpty());
    EXPECT_EQ(dialog.svNextVal(), QStringLiteral("Next"));
    EXPECT_EQ(dialog.imageSrc(), QStringLiteral("/images/Wizards/LowerMixerOutputs.png"));
}

TEST(WizardDialogProviderTest, AHeadingOnlyEntryLeavesNoNextButton)
{
    WizardDialogProvider dialog;
    QSignalSpy next(&dialog, &WizardDialogProvider::svNextValChanged);
    QSignalSpy button(&dialog, &WizardDialogProvider::buttonTextChanged);
    dialog.setWizardState("SetupComplete");
    EXPECT_EQ(dialog.heading(), QStringLiteral("Setup completed"));
    // This holds for a new provider only; one that had shown "GainDown" before would still answer
    // "Next".
    EXPECT_TRUE(dialog.svNextVal().isEmpty());
    EXPECT_TRUE(next.isEmpty());
    EXPECT_TRUE(button.isEmpty());
}

TEST(WizardDialogProviderTest, BothEntriesOfAStateAreApplied)
{
    WizardDialogProvider dialog;
    QSignalSpy heading(&dialog, &WizardDialogProvider::headingChanged);
    dialog.setWizardState("ExitAutoEQ");
    // The state has two entries with the same heading, and each is written and announced, so the
    // repeat is neither merged nor dropped.
    EXPECT_EQ(texts(heading), QStringList({"Please Wait...", "Please Wait..."}));
}

TEST(WizardDialogProviderTest, AnEmptyHeadingIsAppliedAndOtherTextsStay)
{
    WizardDialogProvider dialog;
    dialog.setWizardState("GainDown");
    // Created after the first state, so it holds only what the second one writes.
    QSignalSpy heading(&dialog, &WizardDialogProvider::headingChanged);
    dialog.setWizardState("SetChirpLevel");
    EXPECT_EQ(texts(heading), QStringList({""}));
    // Both values are left over from "GainDown". A provider that moves from state to state does
    // not clear its texts in between, so a page must not take a filled button text as proof that
    // the current state has one.
    EXPECT_EQ(dialog.buttonText(), QStringLiteral("Click Here when done"));
    EXPECT_EQ(dialog.svNextVal(), QStringLiteral("Next"));
}

TEST(WizardDialogProviderTest, TheBodyTextKeepsItsBackslashN)
{
    WizardDialogProvider dialog;
    dialog.setWizardState("SelectPaAmplifierInfoKLume");
    EXPECT_EQ(dialog.heading(), QStringLiteral("K-Lume amplifier setup:"));
    // The doubled backslash in this literal stands for one backslash followed by the letter n, two
    // characters in the text and not a line break.
    EXPECT_EQ(dialog.displayText(), QStringLiteral("1-Set (Attn) to 0dB. \\n 2-Set DSP to flat or bypassed."));
    EXPECT_EQ(dialog.svNextVal(), QStringLiteral("Next"));
    EXPECT_TRUE(dialog.buttonText().isEmpty());
}

TEST(WizardDialogProviderTest, TheFeedbackSuppressionWizardSaysItRunsAndEnds)
{
    WizardDialogProvider dialog;
    dialog.setWizardState("StartHwl");
    // Kept as a copy, because the next state overwrites the heading. Only presence and difference
    // are checked, so the wording may change freely.
    const QString running = dialog.heading();
    dialog.setWizardState("HwlComplete");
    EXPECT_FALSE(running.isEmpty());
    EXPECT_FALSE(dialog.heading().isEmpty());
    EXPECT_NE(running, dialog.heading());
}

TEST(WizardDialogProviderTest, TheNextPathIsThePagesOwn)
{
    WizardDialogProvider dialog;
    QSignalSpy nextPath(&dialog, &WizardDialogProvider::svNextChanged);
    // Writing the same path twice gives two signals, and the state set afterwards adds no third.
    dialog.setSvNextPath("Node\\Wizard\\SV\\WizardEvent");
    dialog.setSvNextPath("Node\\Wizard\\SV\\WizardEvent");
    dialog.setWizardState("HwlConnectMic");
    EXPECT_EQ(texts(nextPath), QStringList({"Node\\Wizard\\SV\\WizardEvent", "Node\\Wizard\\SV\\WizardEvent"}));
    EXPECT_EQ(dialog.svNextPath(), QStringLiteral("Node\\Wizard\\SV\\WizardEvent"));
}

// The page shows a spinner where the wizard moves on by itself, and the
// wizard's title in place of a placeholder or a generic heading, as the
// description marks them.
TEST(WizardDialogProviderTest, TheDescriptionTellsWhetherTheWizardWorksAndHowTheHeadingStandsBesideTheTitle)
{
    struct Case
    {
        const char* state;
        bool working;
        bool titleFirst;
        bool headingPlaceholder;
    };
    // The order of the rows matters, as one provider runs through them all. "GainDown" right after
    // "ExitAutoEQ" shows that working and titleFirst go back to false, and
    // "StartWexlinkWizardWarning" then shows that headingPlaceholder is raised together with
    // titleFirst.
    const Case cases[] = {
        {"StartSetupWizard", true, false, false},
        {"SetupApply", true, false, false},
        // Headed by the wizard's title ("Setting test tone level...").
        {"SetChirpLevel", true, false, false},
        {"RunningAutoEQ", true, false, false},
        // Described only as working: the title heads the page.
        {"StartWexlinkWizard", true, false, false},
        {"WexlinkApply", true, false, false},
        // "Please Wait...": the wizard's title says what it waits for.
        {"AutoEQCalculation", true, true, false},
        {"ExitAutoEQ", true, true, false},
        // Left by the user's Next or by a timer after a message.
        {"GainDown", false, false, false},
        {"SetupComplete", false, false, false},
        {"AutoEQComplete", false, false, false},
        // Headed in the description by the state's own name or a stand-in for an error.
        {"StartWexlinkWizardWarning", false, true, true},
        {"WexlinkInputNames", false, true, true},
        {"DisplayError", false, true, true},
        {"JackFormatNeedsToChange", false, true, true},
    };
    WizardDialogProvider dialog;
    QSignalSpy kind(&dialog, &WizardDialogProvider::pageKindChanged);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Drops the signals of the row before, so the check below speaks for this state alone.
        // "SetupApply" has the same three flags as "StartSetupWizard" and must still announce
        // them.
        kind.clear();
        dialog.setWizardState(c.state);
        EXPECT_FALSE(kind.isEmpty());
        EXPECT_EQ(dialog.working(), c.working);
        EXPECT_EQ(dialog.titleFirst(), c.titleFirst) << dialog.heading().toStdString();
        EXPECT_EQ(dialog.headingPlaceholder(), c.headingPlaceholder) << dialog.heading().toStdString();
    }
    // A heading the page itself sets is its own.
    dialog.setHeading("Mine");
    EXPECT_FALSE(dialog.titleFirst());
    EXPECT_FALSE(dialog.headingPlaceholder());
}

// A heading that only names the state means nothing to the user.
TEST(WizardDialogProviderTest, EveryHeadingThatNamesItsStateIsAPlaceholder)
{
    // Read directly and not through a provider, so that every entry of the file is visited,
    // including the second one of a repeated state.
    const WizardViewDescription description(
        WizardViewDescription::readFile(WizardDialogProvider::DescriptionFile, false));
    int named = 0;
    for (const WizardViewDescription::Entry& entry : description.entries()) {
        for (const WizardViewDescription::Child& child : entry.children) {
            if (child.name != QLatin1String("heading") || child.text != entry.id)
                continue;
            ++named;
            EXPECT_EQ(child.headingUse, WizardViewDescription::HeadingUse::Placeholder) << entry.id.toStdString();
        }
    }
    // Keeps the loop from passing without a single check, for example if the file read as empty.
    // The number has to follow the file when such a heading is added or replaced.
    EXPECT_EQ(named, 6);
}

TEST(WizardDialProviderTest, TheDialPageShowsADialOrASlider)
{
    const struct
    {
        const char* state;
        const char* heading;
        const char* dialOrSlider;
    } cases[] = {
        {"SelectPaAmplifierLevel", "Match your High amp levels to this:", "dial"},
        {"SetFilters", "Select the number of fixed filters.", "slider"},
        {"SelectMonitorAmplifierLevel", "Match your Monitor1 amp level to this:", "dial"},
        {"SelectPaAmplifierSensitivityKLume", ">Match main sensitivity to this:", "slider"},
        {"SelectMonitorAmplifierSensitivityKLume", ">Set monitor 1 sensitivity to this:", "slider"},
    };
    for (const auto& c : cases) {
        // A new provider for each row, so no text can be left over from the row before and hide a
        // missing one.
        WizardDialProvider dial;
        dial.setWizardState(c.state);
        // The leading ">" in two of the headings belongs to the text and comes through unchanged.
        EXPECT_EQ(dial.heading(), QString(c.heading)) << c.state;
        EXPECT_EQ(dial.dialOrSlider(), QString(c.dialOrSlider)) << c.state;
        EXPECT_EQ(dial.buttonText(), QStringLiteral("Click Here when done")) << c.state;
    }
}

TEST(WizardDialProviderTest, AStateWithoutAnEntryOnlyAnnouncesItself)
{
    WizardDialProvider dial;
    QSignalSpy state(&dial, &WizardDialProvider::wizardStateChanged);
    QSignalSpy heading(&dial, &WizardDialProvider::headingChanged);
    QSignalSpy button(&dial, &WizardDialProvider::buttonTextChanged);
    QSignalSpy dialOrSlider(&dial, &WizardDialProvider::dialOrSliderChanged);
    // The dial's file has no entry for this state. The name is still stored and announced, but
    // nothing else is written, so a page sees its earlier texts.
    dial.setWizardState("Inactive = 0");
    EXPECT_EQ(texts(state), QStringList({"Inactive = 0"}));
    EXPECT_EQ(dial.wizardState(), QStringLiteral("Inactive = 0"));
    EXPECT_TRUE(heading.isEmpty());
    EXPECT_TRUE(button.isEmpty());
    EXPECT_TRUE(dialOrSlider.isEmpty());
}

TEST(WizardHwlGraphProviderTest, AnEmptyImageLeavesThePictureAsItWas)
{
    WizardHwlGraphProvider graph;
    graph.setWizardState("GainUp");
    EXPECT_EQ(graph.heading(), QStringLiteral("Slowly raise mixer outputs."));
    EXPECT_EQ(graph.imageSrc(), QStringLiteral("qrc:/images/Wizards/RaiseMixerOutputs.png"));
    QSignalSpy image(&graph, &WizardHwlGraphProvider::imageSrcChanged);
    // The heading changes while the picture stays, because a child other than the heading is
    // applied only when it has text. The page for "HwlResult" therefore shows the picture of the
    // state set before it.
    graph.setWizardState("HwlResult");
    EXPECT_EQ(graph.heading(), QStringLiteral("HWL LIVE filters now active."));
    EXPECT_EQ(graph.imageSrc(), QStringLiteral("qrc:/images/Wizards/RaiseMixerOutputs.png"));
    EXPECT_TRUE(image.isEmpty());
}

TEST(WizardViewProviderTest, EveryPropertyWriteEmitsAlsoWhenUnchanged)
{
    WizardHwlGraphProvider graph;
    QSignalSpy heading(&graph, &WizardHwlGraphProvider::headingChanged);
    QSignalSpy button(&graph, &WizardHwlGraphProvider::buttonTextChanged);
    QSignalSpy image(&graph, &WizardHwlGraphProvider::imageSrcChanged);
    // The second pass writes the same values again, so a setter that compared before emitting
    // would stop at one signal.
    for (int i = 0; i < 2; ++i) {
        graph.setHeading("Raise");
        graph.setButtonText("Done");
        // An empty text is accepted when written directly. The rule that skips empty images
        // belongs to applying an entry and not to this setter.
        graph.setImageSrc("");
    }
    EXPECT_EQ(heading.size(), 2);
    EXPECT_EQ(button.size(), 2);
    EXPECT_EQ(image.size(), 2);
}

} // namespace
