// The wizard pages' models against the processor model (a model host whose
// wizard has the shipped tuning library): every state the wizard names has a
// page, and the setup wizard's first pages are answered through the models as
// the pages do it, up to the main loudspeaker's brand list.

#include "WizardHostTest.h"
#include "controls/Zq8EnumSV.h"
#include "wizardscreens/WizardBrandListViewModel.h"
#include "wizardscreens/WizardDialogProvider.h"

#include <set>

namespace {

using KstTest::waitUntil;
using KstTest::WizardPath;
using KstTest::WizardScreen;
using KstTest::write;

class WizardSetupHostTest : public KstTest::WizardHostTest
{};

TEST_F(WizardSetupHostTest, EveryStateTheWizardNamesHasAPage)
{
    Zq8EnumSV states;
    states.setPoName("NPO");
    states.setSvName(WizardPath + "WizardState");
    ASSERT_TRUE(waitUntil([&states] { return !states.enums().isEmpty(); }));
    ASSERT_EQ(states.enums().size(), 129);
    EXPECT_EQ(states.enums().first(), QStringLiteral("Inactive = 0"));
    const QStringList fallbacks = {"AutoEQMeasuringLeftNotDetected", "AutoEQMeasuringRightNotDetected",
                                   "WizardTestMode"};
    WizardScreensLoader loader;
    for (const QString& state : states.enums()) {
        loader.setWizardStateQml(state);
        EXPECT_EQ(loader.wizardStateQml() == WizardScreensLoader::NotImplementedPage, fallbacks.contains(state))
            << state.toStdString();
    }
}

TEST_F(WizardSetupHostTest, TheSetupWizardIsAnsweredThroughThePagesUpToTheMainSpeaker)
{
    WizardScreen screen;
    Zq8TextSV title;
    QSignalSpy titles(&title, &Zq8TextSV::valueChanged);
    title.setPoName("NPO");
    title.setSvName(WizardPath + "TitleString");
    ASSERT_TRUE(screen.awaitState("Inactive = 0"));

    // The menu's "RUN SYSTEM SETUP WIZARD".
    write("WizardRunAll", "Setup");
    write("WizardState", "StartSetupWizard");
    ASSERT_TRUE(screen.awaitState("StartSetupWizard")) << screen.current().toStdString();
    WizardDialogProvider start;
    start.setWizardState("StartSetupWizard");
    EXPECT_EQ(start.heading(), QStringLiteral("Running Setup wizard..."));
    EXPECT_TRUE(start.svNextVal().isEmpty());
    EXPECT_TRUE(waitUntil([&titles] {
        return std::any_of(titles.begin(), titles.end(), [](const QList<QVariant>& arguments) {
            return arguments.at(0).toString() == "Running Setup Wizard...";
        });
    }));

    // The wizard moves on by itself; its warning waits for Next.
    ASSERT_TRUE(screen.awaitState("StartSetupWizardWarning")) << screen.current().toStdString();
    EXPECT_EQ(screen.loader.wizardStateQml(), QStringLiteral("WizardDialogType.qml"));
    WizardDialogProvider warning;
    warning.setWizardState(screen.current());
    ASSERT_EQ(warning.svNextVal(), QStringLiteral("Next"));
    write("WizardEvent", warning.svNextVal());

    // A first setup skips the question whether to start anew.
    ASSERT_NO_FATAL_FAILURE(answer(screen, "SelectItemsToSetup", "PA System"));
    ASSERT_NO_FATAL_FAILURE(answer(screen, "SelectPaInputFormat", "Stereo"));
    ASSERT_NO_FATAL_FAILURE(answer(screen, "SelectFirstPaInput", "Analog1"));
    ASSERT_NO_FATAL_FAILURE(answer(screen, "SelectSecondPaInput", "Analog2"));

    ASSERT_TRUE(screen.awaitState("SelectMainSpeaker")) << screen.current().toStdString();
    EXPECT_EQ(screen.loader.wizardStateQml(), QStringLiteral("WizardNestedListViewType.qml"));
    WizardBrandListViewModel brands;
    brands.setWizardState(screen.current());
    ASSERT_TRUE(waitUntil([&brands] { return brands.rowCount() > 1; }));
    QStringList rows;
    for (int i = 0; i < brands.rowCount(); ++i)
        rows << brands.data(brands.index(i), WizardBrandListViewModel::TextRole).toString();
    EXPECT_EQ(rows.last(), QStringLiteral("Not listed??"));
    rows.removeLast();
    EXPECT_EQ(std::set<QString>(rows.begin(), rows.end()), std::set<QString>({"Brixhall", "Mervane", "Talveno"}));
    EXPECT_EQ(screen.states,
              QStringList({"Inactive = 0", "StartSetupWizard", "StartSetupWizardWarning", "SelectItemsToSetup",
                           "SelectPaInputFormat", "SelectFirstPaInput", "SelectSecondPaInput", "SelectMainSpeaker"}));
}

} // namespace
