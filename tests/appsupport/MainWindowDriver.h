#pragma once

#include "appsupport/EventWait.h"
#include "view/ViewLoader.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class QQuickItem;
class QQuickWindow;

namespace KstTest {

// The application's window as the user sees it, for tests of the screens:
// the real view (ViewLoader) with the client's QML types and main.qml, on
// the test's platform (a real X display for the "ui" tests, offscreen for the
// others). It finds items by objectName (the loaded page's too), waits for a
// page or an item's state, acts as the user or a page does, probes pixels and
// writes screenshots (PNG) to <build>/screenshots/<suite>.<test>/.
// Make it inside the test's sandbox: the view reads the settings.
class MainWindowDriver
{
public:
    explicit MainWindowDriver(const std::vector<ViewLoader::ContextObject>& contextObjects = {});
    ~MainWindowDriver();
    MainWindowDriver(const MainWindowDriver&) = delete;
    MainWindowDriver& operator=(const MainWindowDriver&) = delete;

    ViewLoader& view() { return *m_view; }
    QQuickWindow* window() const;
    QQuickItem* root() const;

    // The item or object of that name (the first found, visual items first); null when none.
    QObject* find(const QString& objectName) const;
    QQuickItem* item(const QString& objectName) const;

    // The page file the root shows ("" before the first).
    QString pageFile() const;
    // Until the root shows that page and it is loaded.
    bool waitForPage(const QString& pageFile, int timeoutMs = EventWaitMs) const;
    bool waitForItem(const QString& objectName, int timeoutMs = EventWaitMs) const;
    // Until the named object's property equals the value.
    bool waitForProperty(const QString& objectName, const char* property, const QVariant& value,
                         int timeoutMs = EventWaitMs) const;
    // The named object's property (invalid when there is no such object).
    QVariant property(const QString& objectName, const char* property) const;

    // What a page does: the root's guiSignal with the command and payload.
    void sendGuiSignal(const QString& param, const QString& payload = QString());
    // A left click in the middle of the named item; false when it is not there or not visible.
    bool click(const QString& objectName);

    // The window as it is drawn now.
    QImage grab() const;
    // The part of the window the named item covers (null when it is not there).
    QImage grabItem(const QString& objectName) const;
    // The colour at a point of the named item (item coordinates); invalid when it is not there.
    QColor pixel(const QString& objectName, const QPointF& point) const;
    QColor pixelAtCentre(const QString& objectName) const;
    // Writes the window as <name>.png into the test's screenshot folder; its path.
    QString screenshot(const QString& name) const;
    // <build>/screenshots/<suite>.<test>.
    static QString screenshotFolder();

private:
    std::unique_ptr<ViewLoader> m_view;
};

} // namespace KstTest
