// The screen machine of the main view: which screen a switch leads to from
// where, which page and help image the root is told to show, and the
// window's placement and close rule.

#include "ViewTestSupport.h"

#include "appsupport/MessageRecorder.h"

#include <QGuiApplication>
#include <QQuickView>
#include <QScreen>

namespace {

using KstTest::waitUntil;

using KstTest::ViewLoaderTest;

TEST_F(ViewLoaderTest, TheDiscoveryPageHasNoHelp)
{
    EXPECT_TRUE(driver->waitForPage("Zq8Discovery.qml"));
    EXPECT_EQ(driver->property("main", "helpFile").toString(), QString());
    ASSERT_TRUE(goTo("HomeScreen"));
    ASSERT_TRUE(goTo("Discovery"));
    // Each entry is file and help image joined by "|", so nothing after the bar means that no help
    // image is given for Discovery.
    EXPECT_EQ(loadedPages(), QStringList({"Zq8HomeScreen.qml|HelpHomeScreen.jpg", "Zq8Discovery.qml|"}));
    EXPECT_EQ(driver->property("page.Discovery", "screenName").toString(), QStringLiteral("Discovery"));
}

// One switch: `signal` is a key of switches(), which emitSwitch() turns into the ViewLoader signal
// for that screen.
struct Switching
{
    const char* from;
    const char* signal;
    // The page and help image loaded; empty: the screen stays.
    const char* loaded;
};

TEST_F(ViewLoaderTest, ASwitchMovesOnlyWhereTheCurrentScreenLeads)
{
    // A switch to the current screen differs by screen: HomeScreen loads itself again, while
    // Wizard and Presets stay as they are. ManageTunings can be entered from Wizard but not from
    // HomeScreen or Utilities, which is why goTo() takes the way through Wizard.
    const Switching table[] = {
        {"Discovery", "PEQ", ""},
        {"Discovery", "Presets", ""},
        {"HomeScreen", "PEQ", "Zq8PEQ.qml|HelpPEQ.jpg"},
        {"HomeScreen", "HomeScreen", "Zq8HomeScreen.qml|HelpHomeScreen.jpg"},
        {"HomeScreen", "ManageTunings", ""},
        {"HomeScreen", "InputRouter", "ScreenInputRouter.qml|HelpInputRouter.jpg"},
        {"HomeScreen", "ScreenOutputMeters", "ScreenOutputMeters.qml|HelpOutputMeter.jpg"},
        {"Wizard", "ManageTunings", "ManageTunings.qml|HelpManageTunings.jpg"},
        {"Wizard", "Wizard", ""},
        {"Wizard", "HomeScreen", "Zq8HomeScreen.qml|HelpHomeScreen.jpg"},
        {"ManageTunings", "Presets", "ScreenPresets.qml|HelpPreset.jpg"},
        {"ManageTunings", "PEQ", ""},
        {"PEQ", "Compressor", ""},
        {"PEQ", "Utilities", "ScreenUtilities.qml|HelpUtility.jpg"},
        {"SubHarmonic", "Wizard", "ScreenWizard.qml|Wizard.jpg"},
        {"Utilities", "ManageTunings", ""},
        {"Utilities", "Presets", "ScreenPresets.qml|HelpPreset.jpg"},
        {"Presets", "Utilities", "ScreenUtilities.qml|HelpUtility.jpg"},
        {"Presets", "Presets", ""},
        {"Crossover", "HomeScreen", "Zq8HomeScreen.qml|HelpHomeScreen.jpg"},
    };
    for (const Switching& row : table) {
        const std::string at = std::string(row.from) + " -> " + row.signal;
        ASSERT_TRUE(goTo(row.from)) << at;
        pages.clear();
        emitSwitch(row.signal);
        ASSERT_TRUE(settle()) << at;
        const QStringList loaded = loadedPages();
        // The last entry is the page of settle()'s own switch and is cut off. For "HomeScreen ->
        // PEQ" the list is the PEQ page followed by Discovery, and the PEQ page remains to be
        // compared, help image included.
        if (*row.loaded)
            EXPECT_EQ(loaded.mid(0, loaded.size() - 1), QStringList({row.loaded})) << at;
        else
            EXPECT_EQ(loaded.size(), 1) << at << ": " << loaded.join(", ").toStdString();
    }
}

TEST_F(ViewLoaderTest, TheConfigurationAndMeterSwitchesLeadNowhere)
{
    ASSERT_TRUE(goTo("HomeScreen"));
    pages.clear();
    // Neither signal is in switches(), so they are emitted directly. The Discovery page found
    // below comes from settle(), which proves that the two before it loaded nothing.
    emit view().switchToConfigScreen();
    emit view().switchToIOMeterScreen();
    ASSERT_TRUE(settle());
    EXPECT_EQ(loadedPages(), QStringList({"Zq8Discovery.qml|"}));
}

TEST_F(ViewLoaderTest, TheRootShowsThePageAndItsHelp)
{
    ASSERT_TRUE(goTo("HomeScreen"));
    // goTo() waits for the view's current screen, not for the window's page, so the page is
    // awaited before its properties are read.
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
    EXPECT_EQ(driver->property("main", "helpFile").toString(), QStringLiteral("HelpHomeScreen.jpg"));
    EXPECT_EQ(driver->property("page.HomeScreen", "screenName").toString(), QStringLiteral("HomeScreen"));
    EXPECT_TRUE(driver->property("top.help", "visible").toBool());
    EXPECT_TRUE(driver->property("top.presets", "enabled").toBool());
    ASSERT_TRUE(goTo("Discovery"));
    ASSERT_TRUE(driver->waitForPage("Zq8Discovery.qml"));
    // The same two top bar items are checked on both screens, so a value that never changes would
    // fail one of the checks.
    EXPECT_FALSE(driver->property("top.help", "visible").toBool());
    EXPECT_FALSE(driver->property("top.presets", "enabled").toBool());
}

// What a page asks to have logged appears once, after the window has drawn a frame.
TEST_F(ViewLoaderTest, ATextForTheNextFrameIsLoggedOnceTheFrameIsDrawn)
{
    KstTest::MessageRecorder log;
    QSignalSpy frames(view().view(), &QQuickWindow::frameSwapped);
    view().logNextFrame(QStringLiteral("Page drawn for the test."));
    // Checked before any events run: the text must not be logged within the call itself.
    EXPECT_FALSE(log.contains(QStringLiteral("Page drawn for the test.")));
    ASSERT_TRUE(waitUntil([&log] { return log.contains(QStringLiteral("Page drawn for the test.")); }));
    EXPECT_FALSE(frames.isEmpty());
    // Asks for a further frame, because a repeated log entry could show up only when a second one
    // is drawn.
    view().view()->update();
    ASSERT_TRUE(waitUntil([&frames] { return frames.size() > 1; }));
    KstTest::runEvents(50);
    EXPECT_EQ(log.messages().filter(QStringLiteral("Page drawn for the test.")).size(), 1);
}

TEST_F(ViewLoaderTest, ALoginOpensTheHomeScreenAndReloadsIt)
{
    emit TCPAdaptor::instance()->oxaNetReady();
    ASSERT_TRUE(waitUntil([] { return view().currentScreen() == "HomeScreen"; }));
    // The screen name is already HomeScreen and cannot show the reload, so the second login is
    // awaited by the number of loaded pages.
    emit TCPAdaptor::instance()->oxaNetReady();
    ASSERT_TRUE(waitUntil([this] { return pages.size() == 2; }));
    EXPECT_EQ(loadedPages(), QStringList({"Zq8HomeScreen.qml|HelpHomeScreen.jpg", "Zq8HomeScreen.qml|HelpHomeScreen.jpg"}));
}

TEST_F(ViewLoaderTest, TheProcessorsWizardOpensTheWizardScreen)
{
    // Imitates a message from the processor: five fields, with the path in the second and the
    // wizard's state in the fourth.
    const auto wizardState = [](const QString& state) {
        emit TCPAdaptor::instance()->dataAvailable({"NPO", "Node\\Wizard\\SV\\WizardState", "", state, "set"});
    };
    ASSERT_TRUE(goTo("HomeScreen"));
    // An inactive or empty state neither opens the wizard nor reaches the root, whose
    // currentWizardState stays empty.
    wizardState("Inactive = 0");
    wizardState("");
    ASSERT_TRUE(settle());
    EXPECT_EQ(driver->property("main", "currentWizardState").toString(), QString());

    // settle() has left the view on Discovery, so a screen is chosen anew; this time it is
    // Presets, from which the wizard must open as well.
    ASSERT_TRUE(goTo("Presets"));
    wizardState("StartSetupWizard");
    EXPECT_TRUE(waitUntil([] { return view().currentScreen() == "Wizard"; }));
    EXPECT_EQ(driver->property("main", "currentWizardState").toString(), QStringLiteral("StartSetupWizard"));
    ASSERT_TRUE(driver->waitForPage("ScreenWizard.qml"));
    // With the wizard open, the same inactive text that was held back before is passed on to the
    // root.
    wizardState("Inactive = 0");
    EXPECT_EQ(driver->property("main", "currentWizardState").toString(), QStringLiteral("Inactive = 0"));
}

TEST_F(ViewLoaderTest, ABusyWindowStaysOpenAndOtherwiseDisconnectsAndCloses)
{
    // Closing the last window would otherwise make Qt quit the application, while the tests that
    // share this window still need its event loop.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QQuickView* window = view().view();
    QSignalSpy refused(&view(), &ViewLoader::closeEventIgnored);
    ASSERT_TRUE(goTo("HomeScreen"));
    view().setOfflineMode(true);
    view().setAppBusyPreventClose(true);
    // The close is refused while the busy flag is set: the window stays visible, the screen and
    // offline mode are kept, and the banner tells the user why.
    window->close();
    EXPECT_EQ(refused.size(), 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(view().currentScreen(), QStringLiteral("HomeScreen"));
    EXPECT_TRUE(driver->waitForProperty("banner", "visible", true));
    EXPECT_EQ(driver->property("banner.text", "text").toString(),
              QStringLiteral("Please wait until the current operation finishes."));
    EXPECT_TRUE(driver->click("banner.dismiss"));
    EXPECT_TRUE(driver->waitForProperty("banner", "visible", false));

    QSignalSpy stop(&view(), &ViewLoader::stopOfflineModel);
    view().setAppBusyPreventClose(false);
    // With the flag cleared the same call goes through. The refusal count stays at one, the
    // offline model is stopped exactly once and the view returns to Discovery.
    window->close();
    EXPECT_EQ(refused.size(), 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(view().offlineMode());
    EXPECT_EQ(stop.size(), 1);
    EXPECT_TRUE(waitUntil([] { return view().currentScreen() == "Discovery"; }));
    // The window belongs to the whole suite, so it is shown again for the tests that follow.
    window->show();
}

// Uses no window and no fixture: the placement is worked out from the available area alone, so any
// screen size can be tried.
TEST(ViewLoaderPlacementTest, AResizableWindowOpensAt1024x768WhereItFitsElseMaximised)
{
    struct Row
    {
        bool resizable;
        QRect available;
        bool maximised;
        // An invalid QSize() is expected where the window is maximised, as no size of its own
        // applies.
        QSize size;
        QSize minimum;
    };
    // Both dimensions must fit, and an exact fit counts: 1024x768 opens at its normal size,
    // 1366x728 is too low and 1023x900 is one pixel too narrow. A window that is not resizable is
    // never maximised, even on the area that is too low, and its minimum and maximum are both
    // 1024x768.
    const Row table[] = {
        {true, QRect(0, 0, 1920, 1040), false, QSize(1024, 768), QSize(768, 560)},
        {true, QRect(0, 0, 1366, 728), true, QSize(), QSize(768, 560)},
        {true, QRect(0, 0, 1024, 768), false, QSize(1024, 768), QSize(768, 560)},
        {true, QRect(0, 0, 1023, 900), true, QSize(), QSize(768, 560)},
        {false, QRect(0, 0, 1366, 728), false, QSize(1024, 768), QSize(1024, 768)},
    };
    for (const Row& row : table) {
        const ViewLoader::Placement placement = ViewLoader::placementFor(row.resizable, row.available);
        const std::string at = std::to_string(row.available.width()) + "x" + std::to_string(row.available.height());
        EXPECT_EQ(placement.maximised, row.maximised) << at;
        EXPECT_EQ(placement.size, row.size) << at;
        EXPECT_EQ(placement.minimumSize, row.minimum) << at;
        EXPECT_EQ(placement.maximumSize, row.resizable ? QSize() : QSize(1024, 768)) << at;
    }
    // The values agree with QRect::center(), which rounds down: the centre of 1920x1080 is (959,
    // 539), and taking off half of 1024x768 gives (447, 155).
    EXPECT_EQ(ViewLoader::centredFramePosition(QRect(0, 0, 1920, 1080), QSize(1024, 768)), QPoint(447, 155));
    // Odd sizes and an area that starts at y = 28: the centre is (682, 397), and less 512 and 384
    // that gives (170, 13). The frame is taller than the area, 769 against 740, so it begins above
    // the area's top edge.
    EXPECT_EQ(ViewLoader::centredFramePosition(QRect(0, 28, 1366, 740), QSize(1025, 769)), QPoint(170, 13));
}

} // namespace
