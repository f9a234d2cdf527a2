/*
 * Looks at the window's mouse presses and first touches ahead of delivery, walks up from the
 * focused item to an ancestor with leave(), and calls it when the press lies outside that item.
 */
#include "view/LeaveEntryOnPress.h"

#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTouchEvent>

LeaveEntryOnPress::LeaveEntryOnPress(QQuickWindow& window)
    : m_window(window)
{
    window.installEventFilter(this);
}

bool LeaveEntryOnPress::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window) {
        if (event->type() == QEvent::MouseButtonPress) {
            pressAt(static_cast<QMouseEvent*>(event)->windowPos());
        } else if (event->type() == QEvent::TouchBegin) {
            const QList<QTouchEvent::TouchPoint>& points = static_cast<QTouchEvent*>(event)->touchPoints();
            if (!points.isEmpty())
                pressAt(points.first().pos());
        }
    }
    return QObject::eventFilter(watched, event);
}

void LeaveEntryOnPress::pressAt(const QPointF& scenePoint)
{
    for (QQuickItem* item = m_window.activeFocusItem(); item; item = item->parentItem()) {
        // Ancestors without an invokable leave() are passed over; the nearest one that has it ends
        // the walk, whether or not the press is inside.
        if (item->metaObject()->indexOfMethod("leave()") < 0)
            continue;
        if (!item->contains(item->mapFromScene(scenePoint)))
            QMetaObject::invokeMethod(item, "leave");
        return;
    }
}
