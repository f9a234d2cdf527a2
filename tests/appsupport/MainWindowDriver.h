#pragma once

#include "appsupport/EventWait.h"
#include "view/ViewLoader.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QQuickItem;
class QQuickWindow;

namespace KstTest {

// The item of that name, the item itself or one in the tree of visual items
// under it (where a view's delegates hang); null when none.
QQuickItem* findItem(QQuickItem* item, const QString& objectName);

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
    // beforeEvents runs once the view is made and before the event loop first
    // runs (the first page opens then): what start-up wires to the view.
    explicit MainWindowDriver(const std::vector<ViewLoader::ContextObject>& contextObjects = {},
                              const std::function<void(ViewLoader&)>& beforeEvents = {});
    // The view the application's own start-up made and showed (its QML types already registered).
    explicit MainWindowDriver(std::unique_ptr<ViewLoader> startedView);
    ~MainWindowDriver();
    MainWindowDriver(const MainWindowDriver&) = delete;
    MainWindowDriver& operator=(const MainWindowDriver&) = delete;

    ViewLoader& view() { return *m_view; }
    QQuickWindow* window() const;
    QQuickItem* root() const;

    // The item or object of that name (the first found, visual items first); null when none.
    QObject* find(const QString& objectName) const;
    QQuickItem* item(const QString& objectName) const;

    // The page the root shows (the page loader's item; null while none). A page
    // replaced goes later, so look at this one rather than the loader's children.
    QQuickItem* page() const;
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
    // Waits until the named item is there, visible, enabled and not covered (no other item,
    // an overlay, would take a press at its middle), then clicks it as click() does; false
    // when it does not get there in time.
    bool clickWhenReady(const QString& objectName, int timeoutMs = EventWaitMs);
    // Clicks the named item (a text field) to focus it, waits for its focus, selects what it
    // holds (Ctrl+A) when replace is true and types the text as key presses; false when the
    // item is not there, does not take the focus or lost it while the keys went in.
    bool typeText(const QString& objectName, const QString& text, bool replace = true);
    // One key press and release on the window (to the item with the focus).
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Until the named item is there and is (not) visible, or enabled.
    bool waitForVisible(const QString& objectName, bool visible = true, int timeoutMs = EventWaitMs) const;
    bool waitForEnabled(const QString& objectName, bool enabled = true, int timeoutMs = EventWaitMs) const;
    // Until the named item is there and in the state.
    bool waitForItemState(const QString& objectName, const std::function<bool(const QQuickItem&)>& state,
                          int timeoutMs = EventWaitMs) const;
    // Until the named item's "text" is the text.
    bool waitForText(const QString& objectName, const QString& text, int timeoutMs = EventWaitMs) const;
    // Until the colour at a point of the named item (item coordinates) is the colour.
    bool waitForPixel(const QString& objectName, const QPointF& point, const QColor& colour,
                      int timeoutMs = EventWaitMs) const;
    // The objectNames of the visual items that start with the prefix, in tree order (each once).
    QStringList objectNames(const QString& prefix) const;
    // Waits for the first item named with the prefix one of whose children reads the
    // text (a list's row by its label) and clicks it; false when none comes.
    bool clickItemWithText(const QString& prefix, const QString& text, int timeoutMs = EventWaitMs);
    // Scrolls the named list view (ListView, GridView) until its row index is in view and
    // made; false when there is no such view.
    bool showRow(const QString& listName, int index);

    // The window as it is drawn now.
    QImage grab() const;
    // The part of the window the named item covers (null when it is not there).
    QImage grabItem(const QString& objectName) const;
    // The colour at a point of the named item (item coordinates); invalid when it is not there.
    QColor pixel(const QString& objectName, const QPointF& point) const;
    QColor pixelAtCentre(const QString& objectName) const;
    // Writes the window as <name>.png into the test's screenshot folder; its path. Every
    // text item of the window then (pages and overlays, shown or not) must draw its text
    // as plain text: the test fails naming those that do not.
    QString screenshot(const QString& name) const;
    // The window's text items (Text, its Controls' kinds, TextEdit) that do not draw their
    // text as plain text, each by its name (or its nearest named ancestor's) and its text.
    // A Controls text field's placeholder does not count: the views set its text.
    QStringList textsNotPlain() const;
    // <build>/screenshots/<suite>.<test>.
    static QString screenshotFolder();

private:
    void waitForActiveWindow();

    std::unique_ptr<ViewLoader> m_view;
};

} // namespace KstTest
