// The wizard's state names turn into pages: exact names only, a fallback page
// for the rest, and every name written to the settings and announced.

#include "wizardscreens/WizardScreensLoader.h"
#include "appsupport/ClientTest.h"
#include "appsupport/QtPrinters.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Writes state names to a loader and checks the page file each one selects, plus the settings
// entry and the signal that go with a write. gtest builds a new fixture for each test, so every
// test starts with its own loader that has taken no state yet. pageOf joins the write and the
// read, so an expectation can be a single line.
class WizardScreensLoaderTest : public KstTest::ClientTest
{
protected:
    QString pageOf(const QString& state)
    {
        loader.setWizardStateQml(state);
        return loader.wizardStateQml();
    }

    WizardScreensLoader loader;
};

TEST_F(WizardScreensLoaderTest, EachPageTypeHasItsStatesAndNamesMatchExactly)
{
    // The later rows are near misses of names higher up: "Inactive" and "Inactive=0" against
    // "Inactive = 0", "SETFILTERS" against "SetFilters". A lookup that trims, folds case or
    // matches a prefix would fail on them.
    const struct
    {
        const char* state;
        const char* page;
    } cases[] = {
        {"ShowAutoEQResults", "WizardAEQResultType.qml"},
        {"Inactive = 0", "WizardListType.qml"},
        {"PromptWexlinkApply", "WizardListType.qml"},
        {"StartSetupWizard", "WizardDialogType.qml"},
        {"WexlinkComplete", "WizardDialogType.qml"},
        {"OptionCardConnections", "WizardFormType.qml"},
        {"SelectMonitorAmplifier", "WizardNestedListViewType.qml"},
        {"SetFilters", "WizardDialType.qml"},
        {"GainUp", "WizardHwlGraphType.qml"},
        {"HwlResult", "WizardHwlGraphType.qml"},
        {"MakeTheFollowingConnections", "WizardMakeConnections.qml"},
        // The wizard's states without a page of their own.
        {"AutoEQMeasuringLeftNotDetected", "WizardNotImplemented.qml"},
        {"AutoEQMeasuringRightNotDetected", "WizardNotImplemented.qml"},
        {"WizardTestMode", "WizardNotImplemented.qml"},
        {"Inactive", "WizardNotImplemented.qml"},
        {"Inactive=0", "WizardNotImplemented.qml"},
        {"showAutoEQResults", "WizardNotImplemented.qml"},
        {"SETFILTERS", "WizardNotImplemented.qml"},
        {"", "WizardNotImplemented.qml"},
    };
    // One loader takes all rows in turn, so the first fallback row, right after
    // "MakeTheFollowingConnections", also shows that the fallback replaces the page of the state
    // before.
    for (const auto& c : cases)
        EXPECT_EQ(pageOf(c.state), QString(c.page)) << c.state;
}

TEST_F(WizardScreensLoaderTest, AnUnknownNameIsStillRecordedAndAnnounced)
{
    QSignalSpy changed(&loader, &WizardScreensLoader::wizardStateQmlChanged);
    // A state with a page of its own goes first, so the fallback read below can only come from the
    // second write.
    loader.setWizardStateQml("SelectMainSpeaker");
    loader.setWizardStateQml("NoSuchState");
    EXPECT_EQ(loader.wizardStateQml(), QStringLiteral("WizardNotImplemented.qml"));
    // The settings keep the name as written, not the fallback page it led to.
    EXPECT_EQ(Zq8Settings().value(SettingsKeys::WizardCurrentState).toString(), QStringLiteral("NoSuchState"));
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.at(1).at(0).toString(), QStringLiteral("NoSuchState"));
    // Its fallback entry stays.
    EXPECT_EQ(pageOf("NoSuchState"), QStringLiteral("WizardNotImplemented.qml"));
}

TEST_F(WizardScreensLoaderTest, EveryWriteAnnouncesTheNameAlsoWhenItRepeats)
{
    QSignalSpy changed(&loader, &WizardScreensLoader::wizardStateQmlChanged);
    loader.setWizardStateQml("GainDown");
    loader.setWizardStateQml("GainDown");
    // A setter that skipped equal values would give one signal here, and at(1) below would be out
    // of range.
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("GainDown"));
    EXPECT_EQ(changed.at(1).at(0).toString(), QStringLiteral("GainDown"));
    EXPECT_EQ(loader.wizardStateQml(), QStringLiteral("WizardDialogType.qml"));
}

TEST_F(WizardScreensLoaderTest, NoPageUntilTheFirstWrite)
{
    // Empty, not the fallback page: no state yet is kept apart from an unknown state.
    EXPECT_TRUE(loader.wizardStateQml().isEmpty());
}

} // namespace
