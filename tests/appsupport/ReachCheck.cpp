/*
 * Walks the visible item tree of a Qt Quick window and reports what a user cannot get at.
 * collect() sorts the items into controls, Flickables and scroll bars in one pass. reachFault()
 * then follows a control up through its ancestors to the window, and Flickables with oversized
 * content are matched against the bars. Positions are compared in scene coordinates, so items at
 * different depths of the tree can be set against each other.
 */
#include "appsupport/ReachCheck.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

#include <vector>

namespace KstTest {

namespace {

// Layout rounds to the pixel: a control off by one is still reached.
constexpr qreal Slack = 1.0;

bool isFlickable(const QQuickItem* item)
{
    // Matched by class name because the type is declared in Qt Quick's private headers; inherits()
    // also accepts derived types such as ListView.
    return item->inherits("QQuickFlickable");
}

// Takes a press (a text only passes it on) or typed text.
bool isControl(const QQuickItem* item)
{
    if (!item->isVisible() || !item->isEnabled() || item->width() <= 0 || item->height() <= 0)
        return false;
    // A Flickable accepts mouse buttons for dragging, so without this test it would pass for a
    // control below.
    if (isFlickable(item) || item->inherits("QQuickText"))
        return false;
    return item->acceptedMouseButtons() != Qt::NoButton || item->inherits("QQuickTextInput")
           || item->inherits("QQuickTextEdit");
}

QString nameOf(const QQuickItem* item)
{
    // The nearest named ancestor stands in for an unnamed item: a QQuickMouseArea inside
    // "saveButton" gives "saveButton (a QQuickMouseArea in it)". With no name on the way up, the
    // class name alone is used.
    for (const QQuickItem* up = item; up; up = up->parentItem()) {
        if (!up->objectName().isEmpty())
            return up->objectName()
                   + (up == item
                          ? QString()
                          : QStringLiteral(" (a ") + item->metaObject()->className() + QStringLiteral(" in it)"));
    }
    return QString::fromLatin1(item->metaObject()->className());
}

QRectF sceneRect(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

bool holds(const QRectF& outer, const QRectF& inner)
{
    // In a window 100 wide, an item that ends at 101 still passes and one that ends at 102 does
    // not.
    return outer.adjusted(-Slack, -Slack, Slack, Slack).contains(inner);
}

// The Flickable's content size along an axis; one not set (-1) is the view's own.
qreal contentSize(const QQuickItem* flickable, const char* property, qreal view)
{
    const qreal size = flickable->property(property).toReal();
    return size < 0 ? view : size;
}

// Where the Flickable's content lies, as far as it can be scrolled to.
QRectF contentArea(const QQuickItem* flickable)
{
    const auto* content = flickable->property("contentItem").value<QQuickItem*>();
    // The content need not start at 0: a ListView may move its origin as rows come and go.
    const QRectF area(flickable->property("originX").toReal(), flickable->property("originY").toReal(),
                      contentSize(flickable, "contentWidth", flickable->width()),
                      contentSize(flickable, "contentHeight", flickable->height()));
    // The content item moves as the view scrolls, so mapping through it gives the area where its
    // children stand now, and the result does not depend on the scroll position.
    return content ? content->mapRectToScene(area) : QRectF();
}

// Empty when the control can be brought into the window, else why not.
QString reachFault(const QQuickItem* control, const QRectF& window)
{
    // The rectangle still to be brought into view. A control 30 high at 500, in a view 300 high
    // with 800 of content, lies within the content; from there on only the view's own rectangle
    // has to fit the ancestors further up and, at the end, the window.
    QRectF needed = sceneRect(control);
    for (const QQuickItem* up = control->parentItem(); up; up = up->parentItem()) {
        if (isFlickable(up)) {
            if (!holds(contentArea(up), needed))
                return QStringLiteral("lies outside the content of the Flickable ") + nameOf(up);
            // Scrolled to, it shows in the Flickable's view: that view must be reached in turn.
            needed = sceneRect(up);
        } else if (up->clip() && !holds(sceneRect(up), needed)) {
            return QStringLiteral("is cut off by ") + nameOf(up);
        }
    }
    if (!holds(window, needed))
        return QStringLiteral("lies outside the window");
    return QString();
}

void collect(QQuickItem* item, std::vector<QQuickItem*>& controls, std::vector<QQuickItem*>& flickables,
             std::vector<QQuickItem*>& bars)
{
    // Visibility passes down from parent to child, so the whole branch can be skipped.
    if (!item->isVisible())
        return;
    if (isFlickable(item))
        flickables.push_back(item);
    else if (isControl(item))
        controls.push_back(item);
    // Kept apart from the choice above because a bar may take presses and be a control as well. An
    // item without a "flickable" property yields null here and is left out.
    if (item->property("flickable").value<QQuickItem*>() != nullptr)
        bars.push_back(item);
    for (QQuickItem* child : item->childItems())
        collect(child, controls, flickables, bars);
}

bool hasBar(const QQuickItem* flickable, bool horizontal, const std::vector<QQuickItem*>& bars)
{
    // Both the Flickable and the axis must match. A bar without a "horizontal" property reads as
    // false and so counts as vertical.
    for (const QQuickItem* bar : bars) {
        if (bar->property("flickable").value<QQuickItem*>() == flickable
            && bar->property("horizontal").toBool() == horizontal)
            return true;
    }
    return false;
}

} // namespace

QStringList ReachCheck::faults(const QQuickWindow& window)
{
    std::vector<QQuickItem*> controls;
    std::vector<QQuickItem*> flickables;
    std::vector<QQuickItem*> bars;
    collect(window.contentItem(), controls, flickables, bars);
    QStringList found;
    const QRectF windowRect(0, 0, window.width(), window.height());
    for (const QQuickItem* control : controls) {
        const QString fault = reachFault(control, windowRect);
        if (!fault.isEmpty())
            found << nameOf(control) + QStringLiteral(" ") + fault;
    }
    for (const QQuickItem* flickable : flickables) {
        // Slack applies here too: in a view 200 wide, content of 201 needs no bar but content of
        // 202 does. A content size that is not set equals the view and asks for none.
        const bool wider = contentSize(flickable, "contentWidth", flickable->width()) > flickable->width() + Slack;
        const bool taller = contentSize(flickable, "contentHeight", flickable->height()) > flickable->height() + Slack;
        if (wider && !hasBar(flickable, true, bars))
            found << nameOf(flickable) + QStringLiteral(" hides content to the side without a scroll bar");
        if (taller && !hasBar(flickable, false, bars))
            found << nameOf(flickable) + QStringLiteral(" hides content below without a scroll bar");
    }
    return found;
}

::testing::AssertionResult ReachCheck::inReach(const QQuickWindow& window)
{
    const QStringList found = faults(window);
    if (found.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "out of reach:\n" << found.join('\n').toStdString();
}

} // namespace KstTest
