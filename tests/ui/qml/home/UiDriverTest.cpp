// The test support the screens' tests stand on, checked on a page of its own in
// the real window: the binding audit (what a page binds, and which of it the
// processor does not know) and the driver acting as the user (clicks, typing,
// scrolling a list, waiting for states).

#include "appsupport/BindingAudit.h"
#include "appsupport/ClientSandbox.h"
#include "appsupport/EventWait.h"
#include "appsupport/MainWindowDriver.h"
#include "appsupport/SharedModelHost.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include <gtest/gtest.h>

#include <memory>

namespace {

using KstTest::BindingAudit;
using KstTest::SharedModelHost;
using KstTest::SvBinding;

// Relative imports resolve against the views' folder of the resources.
const QUrl PageUrl(QStringLiteral("qrc:/qml/UiDriverTestPage.qml"));
// Auditing this page should give three entries. The raw string keeps the doubled backslashes for
// QML, which reads Node\SV\DeviceName. The list rows bind the same value as audit.name, so they
// add no entry, and audit.unnamed has no svName to look up. From the field and the button,
// parent.parent is the Column's parent, the root that holds entered and pressed.
const QByteArray Page = R"(
import QtQuick 2.15
import Zq8TextSV 1.0
import Zq8Label 1.0
import "."
import "components"

Rectangle {
    objectName: "audit"
    anchors.fill: parent
    color: Theme.bg
    property string entered: ""
    property int pressed: 0

    Zq8TextSV { objectName: "audit.name"; poName: "NPO"; svName: "Node\\SV\\DeviceName" }
    Zq8TextSV { objectName: "audit.unnamed"; poName: "NPO" }
    Loader {
        sourceComponent: Item {
            Zq8Label { objectName: "audit.gain"; poName: "ZoneGains"; svName: "Channel_4_Gain"; valueType: "%" }
            Zq8Label { objectName: "audit.missing"; poName: "ZoneGains"; svName: "Channel_99_Gain"; valueType: "%" }
        }
    }
    Column {
        y: 8
        spacing: 8
        TextInput {
            objectName: "audit.field"
            width: 200
            height: 44
            color: Theme.text
            text: "old"
            onAccepted: parent.parent.entered = text
        }
        PushButton {
            objectName: "audit.button"
            text: "Press"
            enabled: parent.parent.entered !== ""
            onClicked: parent.parent.pressed++
        }
        ListView {
            objectName: "audit.list"
            width: 200
            height: 120
            clip: true
            model: 40
            delegate: Item {
                objectName: "audit.row." + index
                width: 200
                height: 40
                Zq8TextSV { poName: "NPO"; svName: "Node\\SV\\DeviceName" }
            }
        }
    }
    // An overlay that takes every press while it shows.
    Rectangle {
        objectName: "audit.cover"
        anchors.fill: parent
        visible: false
        color: Theme.scrim
        MouseArea { anchors.fill: parent }
    }
}
)";

// Sandbox and driver are shared by the whole suite, while each test gets a fresh page, so entered
// and pressed start from their defaults. The page is destroyed with the fixture object, before the
// suite's teardown takes the window and its QML engine away.
class UiDriverTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Created before the driver and released after it, so the window lives entirely inside the
        // sandbox.
        sandbox = std::make_unique<KstTest::ClientSandbox>();
        driver = std::make_unique<KstTest::MainWindowDriver>();
    }
    static void TearDownTestSuite()
    {
        driver.reset();
        sandbox.reset();
    }

    void SetUp() override
    {
        // Built with the window's own engine, because the page is to be shown among that window's
        // items.
        QQmlComponent component(driver->view().view()->engine());
        component.setData(Page, PageUrl);
        page.reset(qobject_cast<QQuickItem*>(component.create()));
        // create() gives null when the QML does not compile, and the component's error text then
        // says why.
        ASSERT_TRUE(page) << component.errorString().toStdString();
        // This sets the visual parent only; the unique_ptr remains the owner. The root's
        // anchors.fill takes its size from this parent.
        page->setParentItem(driver->item("main.pageArea"));
    }

    std::unique_ptr<QQuickItem> page;
    static inline std::unique_ptr<KstTest::ClientSandbox> sandbox;
    static inline std::unique_ptr<KstTest::MainWindowDriver> driver;
};

TEST_F(UiDriverTest, TheAuditListsEveryBindingOnceAndReportsThoseTheProcessorDoesNotAnswer)
{
    const std::vector<SvBinding> bindings = BindingAudit::collect(page.get());
    // An assertion rather than an expectation, because the lines below index up to bindings[2].
    ASSERT_EQ(bindings.size(), 3u);
    EXPECT_EQ(bindings[0].path(), QStringLiteral(R"(\\Node\SV\DeviceName\)"));
    // The value type is the last part of the path; audit.name has none, so its path ends in a
    // backslash.
    EXPECT_EQ(bindings[1].path(), QStringLiteral(R"(\\Preset\ZoneGains\SV\Channel_4_Gain\%)"));
    EXPECT_EQ(bindings[2].objectName, QStringLiteral("audit.missing"));

    auto console = SharedModelHost::login();
    const auto failures = BindingAudit::check(bindings, *console);
    ASSERT_EQ(failures.size(), 1u) << BindingAudit::describe(failures);
    EXPECT_EQ(failures[0].binding.svName, QStringLiteral("Channel_99_Gain"));
    // rfind with position 0 can match only at the start, so a result of 0 means the reply begins
    // with "error".
    EXPECT_EQ(failures[0].reply.rfind("error", 0), 0u) << failures[0].reply;
    // A console of its own gives the same answer.
    EXPECT_EQ(BindingAudit::check(bindings, SharedModelHost::get().port(), SharedModelHost::user(),
                                  SharedModelHost::user())
                  .size(),
              1u);
}

TEST_F(UiDriverTest, TheDriverTypesClicksWaitsAndScrollsAsTheUserWould)
{
    // Disabled while entered is still empty.
    EXPECT_FALSE(driver->property("audit.button", "enabled").toBool());
    ASSERT_TRUE(driver->typeText("audit.field", "Live set"));
    // Return fires onAccepted, which copies the text to entered and so enables the button. The
    // exact match below also shows that typing replaced "old".
    driver->pressKey(Qt::Key_Return);
    EXPECT_TRUE(driver->waitForProperty("audit", "entered", QStringLiteral("Live set")));
    ASSERT_TRUE(driver->clickWhenReady("audit.button"));
    EXPECT_TRUE(driver->waitForProperty("audit", "pressed", 1));

    // A short limit, since this wait is expected to run out.
    EXPECT_FALSE(driver->clickWhenReady("audit.nothing", 100));
    // Covered by an overlay, the button is not ready for a press.
    driver->find("audit.cover")->setProperty("visible", true);
    // The button is still enabled here; the cover, declared last, lies above it and its MouseArea
    // takes the press.
    EXPECT_FALSE(driver->clickWhenReady("audit.button", 300));
    driver->find("audit.cover")->setProperty("visible", false);
    ASSERT_TRUE(driver->clickWhenReady("audit.button"));
    // The count goes from 1 to 2, so the refused click on the covered button did not add to it.
    EXPECT_TRUE(driver->waitForProperty("audit", "pressed", 2));
    // A ListView creates delegates only around its visible part. Three rows of 40 fit in the
    // height of 120, and row 35 starts at 1400, so it does not exist until the list is scrolled.
    EXPECT_EQ(driver->find("audit.row.35"), nullptr);
    ASSERT_TRUE(driver->showRow("audit.list", 35));
    EXPECT_TRUE(driver->waitForItem("audit.row.35"));
    EXPECT_TRUE(driver->objectNames("audit.row.").contains("audit.row.35"));
    EXPECT_TRUE(driver->waitForVisible("audit.field"));
    EXPECT_TRUE(driver->waitForEnabled("audit.button"));
    driver->screenshot("driver-page");
}

} // namespace
