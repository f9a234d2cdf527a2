// The wizard pages' description files as the providers read them, and the
// four files the client ships.

#include "wizardscreens/WizardViewDescription.h"
#include "appsupport/MessageRecorder.h"
#include "appsupport/QtPrinters.h"
#include "wizardscreens/WizardDialProvider.h"
#include "wizardscreens/WizardDialogProvider.h"
#include "wizardscreens/WizardHwlGraphProvider.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Parses short XML texts and the shipped description files, then compares the entries, children
// and attributes that come out. Inline texts pin the parsing rules one at a time, while the
// shipped files are checked for their counts, ids and order of entries. ids reduces a description
// to its state names in document order with repeats kept, and shipped reads a file and parses it
// in one step.
QStringList ids(const WizardViewDescription& description)
{
    QStringList all;
    for (const WizardViewDescription::Entry& entry : description.entries())
        all << entry.id;
    return all;
}

WizardViewDescription shipped(const QString& file)
{
    return WizardViewDescription(WizardViewDescription::readFile(file, false));
}

TEST(WizardViewDescriptionTest, EntriesAreFoundAnywhereInDocumentOrder)
{
    const WizardViewDescription description(
        "<Pages><WizardState id='A'><heading>First</heading></WizardState>"
        "<Group><WizardState id='B'/><Inner><WizardState id='A'><heading>Second</heading></WizardState></Inner></Group>"
        "</Pages>");
    EXPECT_EQ(ids(description), QStringList({"A", "B", "A"}));
    ASSERT_TRUE(description.first("A"));
    // Both the first and the third entry are named "A"; first() gives the one that comes earlier
    // in the document, whatever its depth.
    EXPECT_EQ(description.first("A")->children.at(0).text, QStringLiteral("First"));
    // Ids match by exact case, and a miss gives a null pointer, so callers have to check before
    // they use the entry.
    EXPECT_FALSE(description.first("a"));
}

TEST(WizardViewDescriptionTest, ATextThatDoesNotParseDescribesNothing)
{
    // The three texts are an empty one, one with a closing tag that does not match, and one
    // without any element. In the second a WizardState has already been opened when the error
    // shows, yet no partial entry is left behind.
    for (const QString& text :
         {QString(), QStringLiteral("<Wizards><WizardState id='A'></Wizards>"), QStringLiteral("WizardState id=A")})
        EXPECT_TRUE(WizardViewDescription(text).entries().isEmpty()) << text.toStdString();
}

TEST(WizardViewDescriptionTest, ListElementsReadTheirThreeChildrenAndSkipOthers)
{
    const WizardViewDescription description(
        "<W><WizardState id='S'><SVPath>Node\\Wizard\\SV\\WizardChoice</SVPath><lvElements>"
        "<lvElement><Text>NO</Text><Value>No</Value></lvElement>"
        "<note>skipped</note>"
        "<lvElement><Image>qrc:/a.png</Image><Text>YES</Text><Value>Yes</Value><Extra>x</Extra></lvElement>"
        "</lvElements><button>ignored</button></WizardState></W>");
    const WizardViewDescription::Entry* entry = description.first("S");
    ASSERT_TRUE(entry);
    // The children are SVPath, lvElements and button. A list counts as one child with its rows in
    // elements, and a button is kept here even though its text says otherwise.
    ASSERT_EQ(entry->children.size(), 3);
    EXPECT_EQ(entry->children[0].name, QStringLiteral("SVPath"));
    EXPECT_EQ(entry->children[0].text, QStringLiteral("Node\\Wizard\\SV\\WizardChoice"));
    // The fields are text, image and value, whatever order the tags have: the second row has its
    // Image first in the XML. The row without an Image gets an empty string, and neither note nor
    // Extra leaves a trace.
    EXPECT_EQ(entry->children[1].elements, QVector<ListViewElement>({{"NO", "", "No"}, {"YES", "qrc:/a.png", "Yes"}}));
    EXPECT_EQ(entry->children[2].name, QStringLiteral("button"));
}

TEST(WizardViewDescriptionTest, AHeadingsUseAndAStatesWorkingAreReadFromTheirAttributes)
{
    // Created before the parsing, so that a message given while the attributes are read is caught.
    KstTest::MessageRecorder messages;
    const WizardViewDescription description(
        "<W><WizardState id='A' working='true'><heading use='placeholder'>A</heading></WizardState>"
        "<WizardState id='B' working='yes'><heading use='fallback'>Choose</heading></WizardState>"
        "<WizardState id='C'><heading>Mine</heading><heading use='other'>Odd</heading></WizardState></W>");
    const struct
    {
        const char* id;
        bool working;
        // One use for each child in order, so the two headings of "C" give two values. For
        // working, 'true' counts while 'yes' and a missing attribute both read as false.
        QVector<WizardViewDescription::HeadingUse> uses;
    } cases[] = {
        {"A", true, {WizardViewDescription::HeadingUse::Placeholder}},
        {"B", false, {WizardViewDescription::HeadingUse::Fallback}},
        // An unknown use is the page's own heading, and said so.
        {"C", false, {WizardViewDescription::HeadingUse::Own, WizardViewDescription::HeadingUse::Own}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const WizardViewDescription::Entry* entry = description.first(c.id);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->working, c.working);
        QVector<WizardViewDescription::HeadingUse> uses;
        for (const WizardViewDescription::Child& child : entry->children)
            uses << child.headingUse;
        EXPECT_TRUE(uses == c.uses);
    }
    EXPECT_TRUE(messages.contains("unknown use, taken as its own: other"));
}

TEST(WizardViewDescriptionTest, AMissingFileReadsEmptyAndSaysSo)
{
    // A new temporary folder is empty, so the file is sure to be missing.
    QTemporaryDir folder;
    KstTest::MessageRecorder messages;
    EXPECT_TRUE(WizardViewDescription::readFile(folder.filePath("Missing.xml"), true).isEmpty());
    EXPECT_TRUE(messages.contains("XML file DOES NOT exist"));
}

TEST(WizardViewDescriptionTest, TheShippedFilesHoldTheirEntries)
{
    const WizardViewDescription list = shipped(":/xml/WizardListView.xml");
    EXPECT_EQ(list.entries().size(), 77);
    const WizardViewDescription dialog = shipped(WizardDialogProvider::DescriptionFile);
    // Besides its 37 entries with texts, two states the wizard works in alone.
    EXPECT_EQ(dialog.entries().size(), 39);
    // States and entries are not one to one: this id fills two of the 39 entries, and ids keeps
    // both.
    EXPECT_EQ(ids(dialog).count("ExitAutoEQ"), 2);
    // Comparing whole lists pins the order and rules out extra or repeated entries as well.
    EXPECT_EQ(ids(shipped(WizardDialProvider::DescriptionFile)),
              QStringList({"SelectPaAmplifierLevel", "SetFilters", "SelectMonitorAmplifierLevel",
                           "SelectPaAmplifierSensitivityKLume", "SelectMonitorAmplifierSensitivityKLume"}));
    EXPECT_EQ(ids(shipped(WizardHwlGraphProvider::DescriptionFile)), QStringList({"GainUp", "HwlResult"}));
}

TEST(WizardViewDescriptionTest, TheShippedListFilesDuplicatesComeAfterTheirFirstEntries)
{
    const WizardViewDescription list = shipped(":/xml/WizardListView.xml");
    const QStringList all = ids(list);
    QStringList repeated;
    for (int i = 0; i < all.size(); ++i) {
        // indexOf gives the first position of an id, so a smaller result marks a repeat. With A,
        // B, A the last one has i = 2 and indexOf 0 and is collected; an id present three times
        // would be collected twice.
        if (all.indexOf(all[i]) < i)
            repeated << all[i];
    }
    // Sorted so that the expected list can stand in alphabetical order, wherever the repeats lie
    // in the file.
    repeated.sort();
    EXPECT_EQ(repeated,
              QStringList({"GetReferenceClip", "MatchReferenceHighNoise", "MatchReferenceSignalNotEnough",
                           "MatchReferenceSignalNotHeard", "MatchReferenceTooMuchNoise", "SelectPaOutputFormat"}));
    // The first entry of each has the state variable the wizard chooses.
    for (const QString& id : repeated) {
        // first() depends on file order alone, so moving a duplicate without an SVPath ahead of
        // its partner would fail here.
        const WizardViewDescription::Entry* entry = list.first(id);
        ASSERT_TRUE(entry);
        ASSERT_FALSE(entry->children.isEmpty()) << id.toStdString();
        EXPECT_TRUE(std::any_of(entry->children.begin(), entry->children.end(),
                                [](const WizardViewDescription::Child& child) { return child.name == "SVPath"; }))
            << id.toStdString();
    }
}

} // namespace
