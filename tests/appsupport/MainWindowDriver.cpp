/*
 * Drives the client's QML window as a user would and reads back what it shows. Waits look their
 * object up by name again on each poll, because a page can be replaced meanwhile, so no pointer is
 * kept between polls. Clicking builds on those waits and typing builds on clicking. Mouse and key
 * events go into the window through QTest, while colours are read from a grab of the whole window
 * in device pixels. Keys need the window to be active, so construction asks for that and the
 * typing methods check it again.
 */
#include "appsupport/MainWindowDriver.h"

#include "startup/QmlTypeRegistration.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace KstTest {

// Searches depth first: an item wins over its descendants, and an earlier sibling's whole subtree
// is searched before a later sibling. A null item gives null, so callers may pass one.
QQuickItem* findItem(QQuickItem* item, const QString& objectName)
{
    if (!item)
        return nullptr;
    if (item->objectName() == objectName)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

namespace {

// Collects names in the same depth-first order as findItem. An item whose name is already listed
// is not added again, but its children are still walked.
void namesUnder(QQuickItem* item, const QString& prefix, QStringList& names)
{
    if (!item)
        return;
    if (item->objectName().startsWith(prefix) && !names.contains(item->objectName()))
        names.append(item->objectName());
    for (QQuickItem* child : item->childItems())
        namesUnder(child, prefix, names);
}

// Hands the nearest name down the tree, so an unnamed text inside an item named "main.title" is
// reported as "main.title".
void textsNotPlainUnder(QQuickItem* item, const QString& namedAncestor, QStringList& found)
{
    const QString name = item->objectName().isEmpty() ? namedAncestor : item->objectName();
    // A Controls text field's placeholder, which the field draws as it likes, shows the
    // field's placeholderText: a text the views set themselves.
    const QQuickItem* parent = item->parentItem();
    // The placeholder is recognised by its parent: one that has a placeholderText equal to this
    // item's text. Another text in the same field differs from it and is still checked.
    const bool placeholder = parent && parent->property("placeholderText").isValid()
                             && item->property("text") == parent->property("placeholderText");
    // Both keep PlainText as 0 in their TextFormat.
    if ((item->inherits("QQuickText") || item->inherits("QQuickTextEdit")) && !placeholder) {
        if (item->property("textFormat").toInt() != 0)
            found << QStringLiteral("%1 (%2, format %3): \"%4\"")
                         .arg(name, QString::fromLatin1(item->metaObject()->className()))
                         .arg(item->property("textFormat").toInt())
                         .arg(item->property("text").toString().left(60));
    }
    for (QQuickItem* child : item->childItems())
        textsNotPlainUnder(child, name, found);
}

// The item that takes a mouse press at a point of the scene: the topmost
// visible one (children before their parent, later siblings and higher z
// first) that accepts mouse buttons and holds the point; null when none.
QQuickItem* mouseItemAt(QQuickItem* item, const QPointF& scenePoint)
{
    // Sorted by z with the order of equal ones kept, then walked backwards. Siblings A, B, C with
    // z 0, 1, 0 sort to A, C, B and are tried as B, C, A.
    QList<QQuickItem*> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        // Children of an invisible item are invisible too, so its whole subtree can be skipped.
        if (!(*child)->isVisible())
            continue;
        // The child is asked before this item's own bounds are tested, so one that reaches beyond
        // its parent is still found.
        if (QQuickItem* found = mouseItemAt(*child, scenePoint))
            return found;
    }
    // A text takes a press only for a link in it and passes it on otherwise.
    if (item->acceptedMouseButtons() != Qt::NoButton && item->isEnabled() && !item->inherits("QQuickText")
        && item->contains(item->mapFromScene(scenePoint)))
        return item;
    return nullptr;
}

// The Loader's status that says its item is made.
constexpr int LoaderReady = 1;
// ListView.Contain: the least scrolling that shows the whole row.
constexpr int PositionContain = 4;

} // namespace

MainWindowDriver::MainWindowDriver(const std::vector<ViewLoader::ContextObject>& contextObjects,
                                   const std::function<void(ViewLoader&)>& beforeEvents)
{
    // QML types must be registered before a QML file that uses them is loaded, so this comes
    // before the loader is set up.
    registerQmlTypes();
    m_view = std::make_unique<ViewLoader>();
    m_view->InitLoader(QGuiApplication::platformName(), contextObjects);
    if (beforeEvents)
        beforeEvents(*m_view);
    waitForActiveWindow();
}

MainWindowDriver::MainWindowDriver(std::unique_ptr<ViewLoader> startedView)
    : m_view(std::move(startedView))
{
    waitForActiveWindow();
}

void MainWindowDriver::waitForActiveWindow()
{
    // A test that needs the window drawn waits for its page; typed keys go to the active window.
    static_cast<void>(QTest::qWaitForWindowExposed(window(), EventWaitMs));
    // Both waits drop their result: a window that is not exposed or active in time does not fail
    // here, so callers that need the focus must check for it themselves.
    window()->requestActivate();
    static_cast<void>(QTest::qWaitForWindowActive(window(), EventWaitMs));
}

MainWindowDriver::~MainWindowDriver() = default;

QQuickWindow* MainWindowDriver::window() const
{
    return m_view->view();
}

QQuickItem* MainWindowDriver::root() const
{
    return m_view->view()->rootObject();
}

QObject* MainWindowDriver::find(const QString& objectName) const
{
    // The visual tree comes first because a view's delegates hang there. The search below follows
    // QObject parents instead and so also reaches objects that are not visual items.
    if (QObject* found = findItem(window()->contentItem(), objectName))
        return found;
    return root() ? root()->findChild<QObject*>(objectName) : nullptr;
}

QQuickItem* MainWindowDriver::item(const QString& objectName) const
{
    // Null also when the object found is not a visual item, even though find() returns it.
    return qobject_cast<QQuickItem*>(find(objectName));
}

QQuickItem* MainWindowDriver::page() const
{
    const QObject* loader = find(QStringLiteral("main.page"));
    return loader ? qvariant_cast<QQuickItem*>(loader->property("item")) : nullptr;
}

QString MainWindowDriver::pageFile() const
{
    return root() ? root()->property("pageFile").toString() : QString();
}

bool MainWindowDriver::waitForPage(const QString& page, int timeoutMs) const
{
    return waitUntil(
        [this, &page] {
            // The file name alone is not enough: the loader must also report that its item is
            // made, or a test could look for items that do not exist yet.
            const QObject* loader = find(QStringLiteral("main.page"));
            return pageFile() == page && loader && loader->property("status").toInt() == LoaderReady;
        },
        timeoutMs);
}

bool MainWindowDriver::waitForItem(const QString& objectName, int timeoutMs) const
{
    return waitUntil([this, &objectName] { return find(objectName) != nullptr; }, timeoutMs);
}

bool MainWindowDriver::waitForProperty(const QString& objectName, const char* name, const QVariant& value,
                                       int timeoutMs) const
{
    // The object is looked up again on each poll, so it may appear, or be replaced by another of
    // the same name, during the wait.
    return waitUntil([&] { return property(objectName, name) == value; }, timeoutMs);
}

QVariant MainWindowDriver::property(const QString& objectName, const char* name) const
{
    const QObject* found = find(objectName);
    return found ? found->property(name) : QVariant();
}

void MainWindowDriver::sendGuiSignal(const QString& param, const QString& payload)
{
    // The signal is looked up by name and argument types at run time, so a change to its signature
    // in the QML root is not caught by the compiler.
    QMetaObject::invokeMethod(root(), "guiSignal", Q_ARG(QString, param), Q_ARG(QString, payload));
}

bool MainWindowDriver::click(const QString& objectName)
{
    QQuickItem* target = item(objectName);
    if (!target || !target->isVisible())
        return false;
    // The middle is taken in item coordinates and mapped to the scene: an unscaled item of 80 by
    // 20 at (100, 50) is clicked at (140, 60).
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

bool MainWindowDriver::clickWhenReady(const QString& objectName, int timeoutMs)
{
    // Ready: shown, enabled and not covered by anything (an overlay) at its middle.
    const bool ready = waitForItemState(
        objectName,
        [this](const QQuickItem& target) {
            if (!target.isVisible() || !target.isEnabled())
                return false;
            const QPointF centre = target.mapToScene(QPointF(target.width() / 2, target.height() / 2));
            const QQuickItem* taker = mouseItemAt(window()->contentItem(), centre);
            // The item that takes the press may lie inside the target, such as a mouse area in a
            // button, so its ancestors are searched for the target. Meeting the target on the way
            // up means that nothing foreign covers it.
            for (const QQuickItem* up = taker; up; up = up->parentItem()) {
                if (up == &target)
                    return true;
            }
            // With no taker at all, nothing covers the target.
            return taker == nullptr;
        },
        timeoutMs);
    // click() looks the item up again, so this is still false when the item went away after the
    // wait.
    return ready && click(objectName);
}

bool MainWindowDriver::clickItemWithText(const QString& prefix, const QString& text, int timeoutMs)
{
    QString found;
    // Compares the text with a row's direct children only, not with deeper ones. The matching
    // row's name is kept in found for the click that follows the wait.
    const auto findRow = [&] {
        for (const QString& name : objectNames(prefix)) {
            const QQuickItem* row = item(name);
            for (const QQuickItem* child : row ? row->childItems() : QList<QQuickItem*>()) {
                if (child->property("text").toString() == text) {
                    found = name;
                    return true;
                }
            }
        }
        return false;
    };
    return waitUntil(findRow, timeoutMs) && clickWhenReady(found);
}

bool MainWindowDriver::typeText(const QString& objectName, const QString& text, bool replace)
{
    // Looks the item up each time, so a field that was replaced counts as not focused.
    const auto focused = [this, &objectName] {
        const QQuickItem* target = item(objectName);
        return target && target->hasActiveFocus();
    };
    // An item has the focus only in the active window, and a client process a
    // test started may take that, before the typing or amid it, when keys go
    // nowhere: the window is activated again and the entry typed into again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!window()->isActive())
            waitForActiveWindow();
        if (!clickWhenReady(objectName))
            return false;
        // Half the usual wait for each of the two attempts, so the focus waits together stay
        // within one EventWaitMs.
        if (!waitUntil(focused, EventWaitMs / 2))
            continue;
        // With the old content selected, the first key typed replaces it. Without replace the keys
        // are added to what the field holds, which is why a second try could then enter text
        // twice.
        if (replace)
            QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
        // Qt 5 types strings into widgets only: one key at a time into the window.
        for (const QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
        // Typed again only where the new keys replace the ones that got through.
        if (focused() || !replace)
            return focused();
    }
    return false;
}

void MainWindowDriver::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Keys reach the focused item of the active window only.
    if (!window()->isActive())
        waitForActiveWindow();
    QTest::keyClick(window(), key, modifiers);
}

bool MainWindowDriver::waitForVisible(const QString& objectName, bool visible, int timeoutMs) const
{
    // A missing item meets neither state, so waiting for false does not succeed just because the
    // item is gone.
    return waitForItemState(objectName, [visible](const QQuickItem& target) { return target.isVisible() == visible; },
                            timeoutMs);
}

bool MainWindowDriver::waitForEnabled(const QString& objectName, bool enabled, int timeoutMs) const
{
    return waitForItemState(objectName, [enabled](const QQuickItem& target) { return target.isEnabled() == enabled; },
                            timeoutMs);
}

bool MainWindowDriver::waitForItemState(const QString& objectName, const std::function<bool(const QQuickItem&)>& state,
                                        int timeoutMs) const
{
    return waitUntil(
        [&] {
            // The state function is called only with an item that exists at that poll, so it needs
            // no null check.
            const QQuickItem* target = item(objectName);
            return target && state(*target);
        },
        timeoutMs);
}

bool MainWindowDriver::waitForText(const QString& objectName, const QString& text, int timeoutMs) const
{
    return waitForProperty(objectName, "text", text, timeoutMs);
}

bool MainWindowDriver::waitForPixel(const QString& objectName, const QPointF& point, const QColor& colour,
                                    int timeoutMs) const
{
    // Takes a fresh grab on each poll, so drawing that changes during the wait is seen.
    return waitUntil([&] { return pixel(objectName, point) == colour; }, timeoutMs);
}

QStringList MainWindowDriver::objectNames(const QString& prefix) const
{
    QStringList names;
    namesUnder(window()->contentItem(), prefix, names);
    return names;
}

bool MainWindowDriver::showRow(const QString& listName, int index)
{
    QObject* list = find(listName);
    if (!list)
        return false;
    // Called by name, so any view with this method will do; an object without it gives false.
    if (!QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, PositionContain)))
        return false;
    // Lets pending events run so that the view can act on the new position before the caller looks
    // for the row.
    QCoreApplication::processEvents();
    return true;
}

QImage MainWindowDriver::grab() const
{
    return window()->grabWindow();
}

QImage MainWindowDriver::grabItem(const QString& objectName) const
{
    const QQuickItem* target = item(objectName);
    if (!target)
        return QImage();
    // Scene coordinates are logical and the grab is in device pixels: at a ratio of 2, corners
    // (10, 20) and (40, 60) become (20, 40) and (80, 120).
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QRectF area = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
    const QRect pixels(QPointF(area.topLeft() * ratio).toPoint(), QPointF(area.bottomRight() * ratio).toPoint());
    const QImage image = grab();
    return image.copy(pixels.intersected(image.rect()));
}

QColor MainWindowDriver::pixel(const QString& objectName, const QPointF& point) const
{
    QQuickItem* target = item(objectName);
    if (!target)
        return QColor();
    const QImage image = grab();
    // The grab is in device pixels.
    const QPointF at = target->mapToScene(point) * window()->effectiveDevicePixelRatio();
    // A point outside the window gives an invalid colour instead of a read beyond the image.
    if (!image.rect().contains(at.toPoint()))
        return QColor();
    return image.pixelColor(at.toPoint());
}

QColor MainWindowDriver::pixelAtCentre(const QString& objectName) const
{
    const QQuickItem* target = item(objectName);
    return target ? pixel(objectName, QPointF(target->width() / 2, target->height() / 2)) : QColor();
}

QString MainWindowDriver::screenshotFolder()
{
    // Null while no test runs, as in set-up shared by a suite before its first test; the fixed
    // folder name is used then. Test Opens of suite Login gets "Login.Opens".
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = test ? QString::fromUtf8(test->test_suite_name()) + "." + QString::fromUtf8(test->name())
                              : QStringLiteral("outside-tests");
    return QStringLiteral(MORAVEX_SCREENSHOT_DIR) + "/" + name;
}

QString MainWindowDriver::screenshot(const QString& name) const
{
    const QString folder = screenshotFolder();
    // Saving an image does not make missing folders, so they are made first.
    QDir().mkpath(folder);
    const QString path = folder + "/" + name + ".png";
    grab().save(path, "PNG");
    // Checked after saving, so the picture is there to look at when the check fails. The
    // expectation is not fatal: the test goes on and still gets the path.
    const QStringList notPlain = textsNotPlain();
    EXPECT_TRUE(notPlain.isEmpty()) << "Texts not drawn as plain text on " << name.toStdString() << ": "
                                    << notPlain.join(QStringLiteral("; ")).toStdString();
    return path;
}

QStringList MainWindowDriver::textsNotPlain() const
{
    QStringList found;
    // "window" is the name reported for a text that has no named ancestor.
    textsNotPlainUnder(window()->contentItem(), QStringLiteral("window"), found);
    return found;
}

} // namespace KstTest
