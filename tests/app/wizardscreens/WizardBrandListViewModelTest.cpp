// The brand and model lists of the loudspeaker and amplifier choices against
// a scripted console: which choice they bind, the rows of the offered texts,
// the rows that show the current choice and the text a tap writes.

#include "wizardscreens/WizardBrandListViewModel.h"
#include "WizardLinkTest.h"
#include "wizardscreens/WizardBrandModelsModel.h"

#include <QAbstractItemModelTester>

namespace {

using KstTest::waitUntil;

// Paths stand here without their outer backslashes, because request(), listRequest(), report() and
// answerEnums() add those themselves.
const QByteArray Channel = "Node\\Wizard\\SV\\AmpSelectChannel";
const QByteArray Monitor = "Node\\Wizard\\SV\\CurrentMonitor";
const QByteArray Choices = "Node\\SetupWizardCurrentChoices\\SV\\";
// Brand A is split around B, so the grouping shows: A3 is the third text offered but row 1 of
// brand A.
const QByteArray A1 = "<Cabinet Brand='A' Series='S1' Model='M1'/>";
const QByteArray B2 = "<Cabinet Brand='B' Series='S2' Model='M2'/>";
const QByteArray A3 = "<Cabinet Brand='A' Series='S1' Model='M3'/>";
const QByteArray Custom = "<Cabinet Brand='Custom' Series='Custom' Model='Custom'/>";

// Serves the brand list and the models list alike, as both give their row text under the first
// custom role.
QStringList texts(const QAbstractListModel& model)
{
    QStringList all;
    for (int i = 0; i < model.rowCount(); ++i)
        all << model.data(model.index(i), Qt::UserRole + 1).toString();
    return all;
}

class WizardBrandListViewModelTest : public KstTest::ScriptedWizardTest
{
protected:
    // A pair of rows as the page uses them. The second counts within the brand, not in the whole
    // offered list, and -1 stands for no row.
    struct Selection
    {
        int brand;
        int seriesModel;
    };

    // The model of the state, told the output and monitor being set up.
    void open(const QString& state, const QByteArray& channel = "None", const QByteArray& monitor = "0")
    {
        sent.clear();
        // The spy is in place before the two reports below, so awaitReports(2) after open() covers
        // both the output and the monitor.
        records = std::make_unique<QSignalSpy>(link(), &TCPAdaptor::dataAvailable);
        // On a second open() the new model is constructed before the assignment destroys the old
        // one, so both exist for a moment. The tester and the spy are then replaced to watch the
        // new one.
        brands = std::make_unique<WizardBrandListViewModel>();
        tester = std::make_unique<QAbstractItemModelTester>(brands.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Warning);
        selections = std::make_unique<QSignalSpy>(brands.get(), &WizardBrandListViewModel::selectionChanged);
        brands->setWizardState(state);
        report(Channel, channel);
        report(Monitor, monitor);
    }
    // Opens the main speaker choice with the offered texts and the current one.
    void openMainSpeaker(const QByteArray& current)
    {
        open("SelectMainSpeaker");
        // The model asks for the list only after it has both the output and the monitor, so the
        // answer has to wait for that request.
        ASSERT_TRUE(waitUntil([this] { return lines().contains(listRequest(Choices + "MainSpeaker")); }));
        answerEnums(Choices + "MainSpeaker", {A1, B2, A3, Custom});
        report(Choices + "MainSpeaker", current);
        // Four texts give three brand rows, since A appears twice. Waiting for two selection
        // signals as well means that last() has an entry to read and that later counts start from
        // a settled state.
        ASSERT_TRUE(waitUntil([this] { return brands->rowCount() == 3 && selections->size() >= 2; }));
    }
    // Waits until the link has handed on that many of the console's reports.
    bool awaitReports(int count)
    {
        return waitUntil([this, count] { return records->size() >= count; });
    }
    // Looks for the common start of the choice paths, so a request for a wrongly named choice
    // counts too.
    bool choiceRequested() const
    {
        for (const QByteArray& line : lines()) {
            if (line.contains(Choices))
                return true;
        }
        return false;
    }
    // Needs at least one recorded signal, whose arguments are the brand row and then the
    // series-model row.
    Selection lastSelection() const { return {selections->last().at(0).toInt(), selections->last().at(1).toInt()}; }

    std::unique_ptr<WizardBrandListViewModel> brands;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::unique_ptr<QSignalSpy> selections;
    std::unique_ptr<QSignalSpy> records;
};

TEST_F(WizardBrandListViewModelTest, ItAsksWhichOutputAndMonitorAreBeingSetUp)
{
    // No state is set and open() is not called, so these four lines come from the constructor
    // alone.
    WizardBrandListViewModel model;
    EXPECT_EQ(lines(), QByteArrayList({request("sub", Channel), request("asyncget", Channel), request("sub", Monitor),
                                       request("asyncget", Monitor)}));
}

TEST_F(WizardBrandListViewModelTest, TheStateAndTheOutputOrMonitorNameTheChoice)
{
    // The monitor's number goes into the speaker's name (2 gives Monitor2Speaker) and the output
    // into the amplifier's (Output3 gives Output3Amp). A monitor amplifier also goes by its
    // output, and the sub speaker ignores the output it is given.
    const struct
    {
        const char* state;
        QByteArray channel;
        QByteArray monitor;
        QByteArray choice;
    } cases[] = {
        {"SelectMainSpeaker", "None", "0", "MainSpeaker"},        {"SelectSubSpeaker", "Output2", "0", "SubSpeaker"},
        {"SelectMonitorSpeaker", "None", "2", "Monitor2Speaker"}, {"SelectPaAmplifier", "Output3", "0", "Output3Amp"},
        {"SelectMonitorAmplifier", "Output5", "1", "Output5Amp"},
    };
    for (const auto& c : cases) {
        open(c.state, c.channel, c.monitor);
        EXPECT_TRUE(waitUntil([&] { return lines().contains(request("sub", Choices + c.choice)); })) << c.state;
        // Checked without a wait of its own: the list request must be out by the time the
        // subscription is seen.
        EXPECT_TRUE(lines().contains(listRequest(Choices + c.choice))) << c.state;
    }
}

TEST_F(WizardBrandListViewModelTest, WithoutBothValuesOrInAnotherStateNothingIsBound)
{
    // An empty monitor report counts as no value yet, and it holds back even an amplifier choice,
    // whose name needs only the output.
    open("SelectPaAmplifier", "Output1", "");
    // Nothing happening gives no signal to wait for, so the test waits until both reports are
    // through and then looks for requests.
    ASSERT_TRUE(awaitReports(2));
    EXPECT_FALSE(choiceRequested());
    // Both values are present this time, so it is the state alone that leaves the choice unbound.
    open("PromptUsingSubs", "Output1", "1");
    ASSERT_TRUE(awaitReports(2));
    EXPECT_FALSE(choiceRequested());
    EXPECT_EQ(brands->rowCount(), 0);
}

TEST_F(WizardBrandListViewModelTest, BrandsAndModelsOfTheOfferedTextsAndTheTapOnOne)
{
    // A failed ASSERT inside the helper only returns from the helper; this wrapper is what ends
    // the test.
    ASSERT_NO_FATAL_FAILURE(openMainSpeaker(A1));
    EXPECT_EQ(texts(*brands), QStringList({"A", "B", "Not listed??"}));
    EXPECT_EQ(lastSelection().brand, 0);
    EXPECT_EQ(lastSelection().seriesModel, 0);
    WizardBrandModelsModel models;
    QAbstractItemModelTester modelsTester(&models, QAbstractItemModelTester::FailureReportingMode::Warning);
    // The models list is told just the brand's name and takes the entries from the living brand
    // list.
    models.setBrand("A");
    EXPECT_EQ(texts(models), QStringList({"S1 M1", "S1 M3", "Not listed??"}));
    models.setBrand("B");
    EXPECT_EQ(texts(models), QStringList({"S2 M2", "Not listed??"}));

    sent.clear();
    brands->makeSelection(0, 1);
    // Row 1 of brand A is A3, and its offered text is written back unchanged.
    EXPECT_EQ(lines(), QByteArrayList({request("set", Choices + "MainSpeaker", A3)}));
    // Read without waiting: the selection moves with the tap, before the console has reported
    // anything.
    EXPECT_EQ(lastSelection().brand, 0);
    EXPECT_EQ(lastSelection().seriesModel, 1);
}

TEST_F(WizardBrandListViewModelTest, NotListedChoosesTheCustomEntry)
{
    // The first and last taps hit the row after the brand's own models, which is row 2 for A with
    // two models and row 1 for B with one. The middle tap names no brand at all.
    for (const Selection& tap : {Selection{0, 2}, Selection{-1, -1}, Selection{1, 1}}) {
        ASSERT_NO_FATAL_FAILURE(openMainSpeaker(A1));
        sent.clear();
        brands->makeSelection(tap.brand, tap.seriesModel);
        EXPECT_EQ(lines(), QByteArrayList({request("set", Choices + "MainSpeaker", Custom)}));
        // The custom choice shows as no brand at all, though it has a row.
        EXPECT_EQ(lastSelection().brand, -1);
        EXPECT_EQ(lastSelection().seriesModel, -1);
    }
}

TEST_F(WizardBrandListViewModelTest, RowsOutsideTheListsChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(openMainSpeaker(A1));
    const int reported = selections->size();
    sent.clear();
    // Valid rows here are 0 to 2 for the brands and 0 to 2 for the models of A, so 3 lies just
    // past each end. Only -1 has a meaning below zero, hence -2 is refused.
    for (const Selection& tap : {Selection{3, 0}, Selection{0, 3}, Selection{0, -2}, Selection{-2, 0}})
        brands->makeSelection(tap.brand, tap.seriesModel);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(selections->size(), reported);
}

TEST_F(WizardBrandListViewModelTest, AReportedChoiceShowsWhatTheTableHoldsOfIt)
{
    ASSERT_NO_FATAL_FAILURE(openMainSpeaker(B2));
    EXPECT_EQ(lastSelection().brand, 1);
    EXPECT_EQ(lastSelection().seriesModel, 0);
    const int reported = selections->size();
    // M9 is not among the offered texts, so the brand's row is still found but no model row is.
    report(Choices + "MainSpeaker", "<Cabinet Brand='B' Series='S2' Model='M9'/>");
    // The exact count also shows that one report gives one selection signal, not one per row
    // number.
    ASSERT_TRUE(waitUntil([&] { return selections->size() == reported + 1; }));
    EXPECT_EQ(lastSelection().brand, 1);
    EXPECT_EQ(lastSelection().seriesModel, -1);
    report(Choices + "MainSpeaker", Custom);
    ASSERT_TRUE(waitUntil([&] { return selections->size() == reported + 2; }));
    EXPECT_EQ(lastSelection().brand, -1);
    EXPECT_EQ(lastSelection().seriesModel, -1);
}

TEST_F(WizardBrandListViewModelTest, AnEmptyReportChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(openMainSpeaker(A3));
    const int reported = selections->size();
    const int read = records->size();
    report(Choices + "MainSpeaker", "");
    // The ignored report gives no selection signal, so its passage through the link is what tells
    // the test when to compare.
    ASSERT_TRUE(awaitReports(read + 1));
    EXPECT_EQ(selections->size(), reported);
    // A new list still shows A S1 M3 as the choice.
    answerEnums(Choices + "MainSpeaker", {Custom, A3});
    ASSERT_TRUE(waitUntil([&] { return selections->size() == reported + 1; }));
    // With Custom offered first, its row comes first and A moves to row 1. A3 is now the only
    // model of A, so its row drops from 1 to 0.
    EXPECT_EQ(texts(*brands), QStringList({"Not listed??", "A"}));
    EXPECT_EQ(lastSelection().brand, 1);
    EXPECT_EQ(lastSelection().seriesModel, 0);
}

TEST_F(WizardBrandListViewModelTest, TheModelsListReadsOnlyALivingBrandList)
{
    ASSERT_NO_FATAL_FAILURE(openMainSpeaker(A1));
    brands.reset();
    tester.reset();
    // Destroying the brand list also clears the pointer that latest() hands out, so it does not
    // dangle.
    EXPECT_EQ(WizardBrandListViewModel::latest(), nullptr);
    WizardBrandModelsModel models;
    models.setBrand("A");
    EXPECT_EQ(models.rowCount(), 0);
}

} // namespace
