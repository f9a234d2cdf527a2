// The list page's model against a scripted console: which state variable it
// binds, the rows it makes from the lists the console gives, and the choice
// it writes back.

#include "wizardscreens/WizardListViewProvider.h"
#include "WizardLinkTest.h"

#include <QAbstractItemModelTester>

namespace {

using KstTest::waitUntil;

// The choice of the plain yes and no question. The two paths below are values the subwoofer pages
// need besides their own list.
const QByteArray Choice = "Node\\Wizard\\SV\\WizardChoice";
const QByteArray OutputFormat = "Node\\SetupWizardCurrentChoices\\SV\\WizardPaOutputFormat";
const QByteArray SpeakerMode = "Node\\SetupWizardCurrentChoices\\SV\\MainSpeakerMode";

// What a page can read of a row. The default code lets expected rows without a speaker stack leave
// it out.
struct Row
{
    QString text;
    QString image;
    QString value;
    int code = 0;

    bool operator==(const Row& other) const
    {
        return text == other.text && image == other.image && value == other.value && code == other.code;
    }
};

// Shares the unnamed namespace with Row, which is how gtest finds it for that type.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << '{';
    PrintTo(row.text, out);
    *out << ", ";
    PrintTo(row.image, out);
    *out << ", ";
    PrintTo(row.value, out);
    *out << ", " << row.code << '}';
}

class WizardListViewProviderTest : public KstTest::ScriptedWizardTest
{
protected:
    // The model's rows through its roles.
    std::vector<Row> rows() const
    {
        // Goes through data() and the roles, so a wrong role mapping fails the tests as surely as
        // a wrong row.
        std::vector<Row> all;
        for (int i = 0; i < provider.rowCount(); ++i) {
            const QModelIndex index = provider.index(i);
            all.push_back({provider.data(index, WizardListViewProvider::TextRole).toString(),
                           provider.data(index, WizardListViewProvider::ImageRole).toString(),
                           provider.data(index, WizardListViewProvider::ValueRole).toString(),
                           provider.data(index, WizardListViewProvider::CrossoverCodeRole).toInt()});
        }
        return all;
    }
    bool awaitRows(int count)
    {
        return waitUntil([this, count] { return provider.rowCount() == count; });
    }

    // The tester takes the provider's address, so it is declared second and is destroyed first.
    // Both are constructed before SetUp logs the link in and clears the sent lines.
    WizardListViewProvider provider;
    QAbstractItemModelTester tester{&provider, QAbstractItemModelTester::FailureReportingMode::Warning};
};

TEST_F(WizardListViewProviderTest, AYesNoQuestionListsTheChoiceAndSendsTheOneTapped)
{
    QSignalSpy enums(&provider, &WizardListViewProvider::enumsChanged);
    QSignalSpy value(&provider, &WizardListViewProvider::svValueChanged);
    provider.setWizardState("StartFromWhat");
    // Setting the state asks for the list first and then subscribes to the value. Both lines go
    // out at once, so no wait is needed.
    EXPECT_EQ(lines(), QByteArrayList({listRequest(Choice), request("sub", Choice)}));
    // The heading is known before the console has answered anything.
    EXPECT_EQ(provider.heading(), QStringLiteral("Choose whether to start a new setup"));

    answerEnums(Choice, {"No", "Yes"});
    report(Choice, "No");
    ASSERT_TRUE(awaitRows(2));
    // Rows come from the list and the value from the report. They are separate answers, so each
    // needs its own wait.
    ASSERT_TRUE(waitUntil([&value] { return !value.isEmpty(); }));
    EXPECT_EQ(rows(), std::vector<Row>({{"NO", "", "No"}, {"YES", "", "Yes"}}));
    EXPECT_EQ(enums.size(), 1);
    EXPECT_EQ(provider.svValue(), QStringLiteral("No"));
    EXPECT_EQ(provider.getIndexOf("Yes"), 1);
    // The lookup goes by the value, not the upper-case label, and letter case counts.
    EXPECT_EQ(provider.getIndexOf("yes"), -1);

    sent.clear();
    provider.setSvValue("Yes");
    // Spelled out instead of built with request(), which pins the exact form of a written line:
    // the quoted path with its closing backslash, the quoted value and the newline.
    EXPECT_EQ(lines(), QByteArrayList({"set \"\\\\Node\\Wizard\\SV\\WizardChoice\\\" \"Yes\"\n"}));
    // The new value shows at once, without waiting for the console to report it.
    EXPECT_EQ(provider.svValue(), QStringLiteral("Yes"));
    EXPECT_EQ(value.last().at(0).toString(), QStringLiteral("Yes"));
}

TEST_F(WizardListViewProviderTest, TheValueTheProcessorReportedIsNotWrittenBack)
{
    provider.setWizardState("SelectPaInputFormat");
    const QByteArray format = "Node\\SetupWizardCurrentChoices\\SV\\WizardPaInputFormat";
    answerEnums(format, {"Mono", "Stereo", "LCR"});
    report(format, "Stereo");
    ASSERT_TRUE(waitUntil([this] { return provider.svValue() == "Stereo"; }));
    ASSERT_EQ(provider.rowCount(), 3);
    EXPECT_EQ(rows().at(1), Row({"STEREO", "qrc:/images/Wizards/LRPAInFormat.png", "Stereo"}));
    sent.clear();
    // Equal to the value just reported, so nothing is sent. A page that hands its shown value back
    // therefore causes no echo.
    provider.setSvValue("Stereo");
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(WizardListViewProviderTest, AChoiceThatWouldBreakTheLineIsNeverSent)
{
    provider.setWizardState("WexlinkSampleRate");
    // Drops the lines that setting the state sent, so that what remains could only come from the
    // values below.
    sent.clear();
    // A value travels in quotes on a line of its own. A quote inside it would end the value early,
    // and a line break would turn the rest, such as "set x", into another command. Such a value is
    // dropped whole, not escaped or cut.
    for (const QString& value : {QStringLiteral("48\"kHz"), QStringLiteral("48kHz\nset x"), QStringLiteral("a\rb")})
        provider.setSvValue(value);
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(WizardListViewProviderTest, TheMenuShowsItsRowsWithoutAsking)
{
    QSignalSpy inserted(&provider, &QAbstractItemModel::rowsInserted);
    provider.setWizardState("Inactive = 0");
    EXPECT_TRUE(lines().isEmpty());
    ASSERT_EQ(provider.rowCount(), 7);
    // Seven signals for seven rows: the rows are inserted one at a time, not announced by a reset.
    EXPECT_EQ(inserted.size(), 7);
    // Menu rows carry only a text. There is no value in them to write back.
    EXPECT_EQ(rows().front(), Row({"RUN ALL WIZARDS", "", ""}));
    EXPECT_EQ(rows().back(), Row({"MANAGE TUNINGS", "", ""}));
}

TEST_F(WizardListViewProviderTest, AStateWithoutAnEntryOnlyAnnouncesItself)
{
    QSignalSpy state(&provider, &WizardListViewProvider::wizardStateChanged);
    QSignalSpy heading(&provider, &WizardListViewProvider::headingChanged);
    provider.setWizardState("SelectMainSpeaker");
    // The state's own signal comes even for a state this list does not serve, while heading, rows
    // and requests stay as they were.
    EXPECT_EQ(state.size(), 1);
    EXPECT_TRUE(heading.isEmpty());
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(provider.rowCount(), 0);
}

// The wizard's titles name the way, the monitor and the input each of these
// pages is about; the description gives them no heading of its own.
TEST_F(WizardListViewProviderTest, TheAmplifierAndInputPagesLeaveTheirHeadingToTheWizardsTitle)
{
    const char* const states[] = {"SelectPaAmplifierSensitivity",      "SelectPaAmplifierMaxAnalogInputKLume",
                                  "SelectMonitorAmplifierSensitivity", "SelectMonitorAmplifierMaxAnalogInputKLume",
                                  "SelectMonitorInput",                "SelectFirstPaInput",
                                  "SelectSecondPaInput",               "SelectThirdPaInput"};
    for (const char* state : states) {
        SCOPED_TRACE(state);
        // A new provider for each state, so no heading is carried over from the state before.
        WizardListViewProvider page;
        QSignalSpy heading(&page, &WizardListViewProvider::headingChanged);
        page.setWizardState(state);
        EXPECT_TRUE(heading.isEmpty());
        EXPECT_TRUE(page.heading().isEmpty());
    }
    // The list's own question keeps its heading.
    provider.setWizardState("SelectAuxFedSubInput");
    EXPECT_EQ(provider.heading(), QStringLiteral("Choose the aux fed sub input"));
}

// The questions' headings are generic ones of the description: the wizard's
// title, where it gives one, asks the question itself. The menu's is its own.
TEST_F(WizardListViewProviderTest, AQuestionsGenericHeadingGivesWayToTheWizardsTitle)
{
    const struct
    {
        const char* state;
        const char* heading;
        bool titleFirst;
    } cases[] = {
        {"PromptDefaultFilters", "Choose whether to keep the default fixed filters", true},
        {"SelectItemsToSetup", "Choose what to set up", true},
        {"SelectAuxFedSubInput", "Choose the aux fed sub input", true},
        {"Inactive = 0", "Choose a wizard", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        WizardListViewProvider page;
        QSignalSpy heading(&page, &WizardListViewProvider::headingChanged);
        page.setWizardState(c.state);
        // Setting the state on a new provider announces the heading exactly once.
        EXPECT_EQ(heading.size(), 1);
        EXPECT_EQ(page.heading(), QString::fromUtf8(c.heading));
        EXPECT_EQ(page.titleFirst(), c.titleFirst);
        EXPECT_FALSE(page.headingPlaceholder());
    }
}

TEST_F(WizardListViewProviderTest, TheSubPromptWaitsForTheOutputFormatAndSpeakerMode)
{
    const QByteArray usingSubs = "Node\\SetupWizardCurrentChoices\\SV\\UsingSubSpeaker";
    QSignalSpy value(&provider, &WizardListViewProvider::svValueChanged);
    provider.setWizardState("PromptUsingSubs");
    answerEnums(usingSubs, {"No", "Yes"});
    // Four lines: the list request and the subscription of the question itself, then one
    // subscription for each of the two values the rows depend on.
    ASSERT_TRUE(waitUntil([this] { return lines().size() == 4; }));
    EXPECT_EQ(lines().mid(2), QByteArrayList({request("sub", OutputFormat), request("sub", SpeakerMode)}));

    report(OutputFormat, "Stereo");
    report(usingSubs, "Yes");
    // Reports arrive in the order sent, so once "Yes" shows, the output format reported before it
    // has been handled too. The rows are then held back by the speaker mode alone.
    ASSERT_TRUE(waitUntil([this] { return provider.svValue() == "Yes"; }));
    EXPECT_EQ(provider.rowCount(), 0);
    report(SpeakerMode, "3Way");
    ASSERT_TRUE(awaitRows(2));
    // Stereo gives 22 and 3Way gives 3, which makes 22300 without subs and 22311 with them.
    EXPECT_EQ(rows(), std::vector<Row>({{"NO", "", "No", 22300}, {"YES", "", "Yes", 22311}}));
    // The rows announce the current choice again for the page's highlight.
    EXPECT_EQ(value.last().at(0).toString(), QStringLiteral("Yes"));
}

TEST_F(WizardListViewProviderTest, TheSubOutputFormatWaitsForTheOutputFormatOnly)
{
    const QByteArray generic = "Node\\Wizard\\SV\\WizardGenericEnumChoice";
    provider.setWizardState("SelectSubOutputFormat");
    answerEnums(generic, {"Mono", "MonoX2", "MonoX3", "Stereo", "LCR"});
    // Only three lines, as this page needs the output format but not the speaker mode.
    ASSERT_TRUE(waitUntil([this] { return lines().size() == 3; }));
    EXPECT_EQ(lines().last(), request("sub", OutputFormat));
    // The list has been answered by now, but without the output format no code can be worked out
    // and no rows are shown.
    EXPECT_EQ(provider.rowCount(), 0);
    report(OutputFormat, "Mono");
    ASSERT_TRUE(awaitRows(5));
    std::vector<int> codes;
    for (const Row& row : rows()) {
        codes.push_back(row.code);
        // The markers have given way to codes, so no picture is left on the rows.
        EXPECT_TRUE(row.image.isEmpty()) << row.value.toStdString();
    }
    // Mono contributes 11100, and the five sub formats add 11, 12, 13, 22 and 33 in the order of
    // the list.
    EXPECT_EQ(codes, std::vector<int>({11111, 11112, 11113, 11122, 11133}));
}

TEST_F(WizardListViewProviderTest, TheDescriptionsFirstEntryOfAStateIsTheOneRead)
{
    const QByteArray generic = "Node\\Wizard\\SV\\WizardGenericEnumChoice";
    provider.setWizardState("SelectPaOutputFormat");
    // Just the list and its own value are requested, so the rows can appear as soon as the list is
    // answered.
    EXPECT_EQ(lines(), QByteArrayList({listRequest(generic), request("sub", generic)}));
    answerEnums(generic, {"Mono", "MonoX2", "MonoX3"});
    ASSERT_TRUE(awaitRows(3));
    // The same list path served the subwoofer page above with codes. Here the state gives its rows
    // a picture and leaves the code at 0.
    EXPECT_EQ(rows().front(), Row({"MONO", "qrc:/images/Wizards/WizardPAsytemOutMono.png", "Mono"}));
}

} // namespace
