// The window on a 1366 x 768 screen (this program's own virtual display) whose
// desktop keeps a 40 px panel: resizable, it opens maximised because the work
// area is lower than the window; with resizing off it is 1024 x 768, fixed.

#include "appsupport/ClientSandbox.h"
#include "appsupport/EventWait.h"
#include "appsupport/MainWindowDriver.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <QGuiApplication>
#include <QQuickView>
#include <QScreen>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using KstTest::MainWindowDriver;
using KstTest::waitUntil;

const QSize ScreenSize(1366, 768);
const QRect WorkArea(0, 0, 1366, 728);

// What a desktop's panel does: the root window's work area, which Qt reads as
// the screen's available geometry.
bool setWorkArea(const QRect& area)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const char name[] = "_NET_WORKAREA";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    if (!atom) {
        xcb_disconnect(connection);
        return false;
    }
    const std::uint32_t value[4] = {std::uint32_t(area.x()), std::uint32_t(area.y()), std::uint32_t(area.width()),
                                    std::uint32_t(area.height())};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, atom->atom, XCB_ATOM_CARDINAL, 32, 4, value);
    std::free(atom);
    // A round trip: the server has taken the change before this connection goes.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return waitUntil([&area] { return QGuiApplication::primaryScreen()->availableGeometry() == area; });
}

class SmallScreenTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), ScreenSize); }
    void openWith(const QString& resizeReady)
    {
        Zq8Settings().setValue(SettingsKeys::ResizeReady, resizeReady);
        driver = std::make_unique<MainWindowDriver>();
        ASSERT_TRUE(driver->waitForPage("Zq8Discovery.qml"));
    }

    KstTest::ClientSandbox sandbox;
    std::unique_ptr<MainWindowDriver> driver;
};

TEST_F(SmallScreenTest, ResizableTheWindowOpensMaximisedWhenTheWorkAreaIsLowerThanIt)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_TRUE(setWorkArea(WorkArea)) << available.width() << "x" << available.height();
    openWith(QStringLiteral("true"));
    QQuickView* window = driver->view().view();
    EXPECT_TRUE(window->windowStates() & Qt::WindowMaximized) << int(window->windowStates());
    EXPECT_EQ(window->minimumSize(), QSize(768, 560));
    EXPECT_NE(window->maximumSize(), QSize(1024, 768));
    driver->screenshot("maximised");
}

TEST_F(SmallScreenTest, WithoutResizingTheWindowIsFixedAt1024x768)
{
    for (const QString& value : {QStringLiteral("false"), QString()}) {
        openWith(value);
        QQuickView* window = driver->view().view();
        EXPECT_EQ(window->size(), QSize(1024, 768)) << value.toStdString();
        EXPECT_EQ(window->minimumSize(), QSize(1024, 768));
        EXPECT_EQ(window->maximumSize(), QSize(1024, 768));
        EXPECT_FALSE(window->windowStates() & Qt::WindowMaximized);
        driver.reset();
    }
}

} // namespace
