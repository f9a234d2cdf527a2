// The wizard pages' models against the processor model (a model host whose
// wizard has the shipped tuning library): every state the wizard names has a
// page, and the setup wizard's first pages are answered through the models as
// the pages do it, up to the main loudspeaker's brand list.

#include "WizardLinkTest.h"
#include "controls/Zq8EnumSV.h"
#include "controls/Zq8TextSV.h"
#include "support/ModelHostProcess.h"
#include "support/TempFolder.h"
#include "users/UserTable.h"
#include "wizardscreens/WizardBrandListViewModel.h"
#include "wizardscreens/WizardDialogProvider.h"
#include "wizardscreens/WizardListViewProvider.h"
#include "wizardscreens/WizardScreensLoader.h"

#include <filesystem>
#include <set>

namespace {

using KstTest::waitUntil;

const QString WizardPath = QStringLiteral("Node\\Wizard\\SV\\");

// The main view's binding of the wizard's state, feeding the wizard screen's loader.
class WizardScreen
{
public:
    WizardScreen()
    {
        QObject::connect(&m_state, &Zq8TextSV::valueChanged, [this](const QString& state) {
            if (state.isEmpty())
                return;
            states << state;
            loader.setWizardStateQml(state);
        });
        m_state.setPoName("NPO");
        m_state.setSvName(WizardPath + "WizardState");
    }

    // Waits until the wizard shows the state; whether it did.
    bool awaitState(const QString& state)
    {
        return waitUntil([this, &state] { return states.contains(state); });
    }
    QString current() const { return states.isEmpty() ? QString() : states.last(); }

    WizardScreensLoader loader;
    QStringList states;

private:
    Zq8TextSV m_state;
};

// A page's own control writing one of the wizard's state variables.
void write(const QString& name, const QString& value)
{
    Zq8TextSV control;
    control.setPoName("NPO");
    control.setSvName(WizardPath + name);
    control.setValue(value);
}

class WizardSetupHostTest : public KstTest::WizardLinkTest
{
protected:
    static void SetUpTestSuite()
    {
        // The wizard reads its library from the data folder's factory tunings.
        folder = KstTest::makeTempFolder("wizard-screens-host");
        const std::filesystem::path factory = folder / "TuningFiles" / "Factory";
        std::filesystem::create_directories(factory);
        for (const char* library : {"SpeakerTunings", "AmplifierData"})
            std::filesystem::copy(std::string(MORAVEX_RESOURCES_DIR) + "/TuningFiles/" + library, factory / library);
        host = std::make_unique<KstTest::ModelHostProcess>(folder);
        WizardLinkTest::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        WizardLinkTest::TearDownTestSuite();
        host.reset();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    void SetUp() override
    {
        ASSERT_TRUE(host->started()) << host->startupOutput();
        if (link()->isReady())
            return;
        QSignalSpy ready(link(), &TCPAdaptor::oxaNetReady);
        connectLink(host->port(), QString::fromStdString(Kst::UserTable::getBuiltInCredential()));
        ASSERT_TRUE(waitUntil([&ready] { return !ready.isEmpty(); }));
    }

    // The list page of the state: taps the row of the value, then Next.
    static void answer(WizardScreen& screen, const QString& state, const QString& value)
    {
        ASSERT_TRUE(screen.awaitState(state)) << screen.current().toStdString();
        ASSERT_EQ(screen.loader.wizardStateQml(), QStringLiteral("WizardListType.qml")) << state.toStdString();
        WizardListViewProvider list;
        list.setWizardState(screen.current());
        ASSERT_TRUE(waitUntil([&list, &value] { return list.getIndexOf(value) >= 0 && !list.svValue().isEmpty(); }))
            << state.toStdString() << " offers no " << value.toStdString();
        list.setSvValue(list.data(list.index(list.getIndexOf(value)), WizardListViewProvider::ValueRole).toString());
        write("WizardEvent", "Next");
    }

    static inline std::filesystem::path folder;
    static inline std::unique_ptr<KstTest::ModelHostProcess> host;
};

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
