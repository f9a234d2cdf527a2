#pragma once

#include <QObject>

class QEvent;
class QPointF;
class QQuickWindow;

// Leaves the window's focused text entry at a press anywhere else, before the
// window delivers the press: the entry takes its edit first, as on Tab, so
// that what the press starts sees it, and the press lands on the window as the
// edit left it (a button the edit enables, a grid the edit redraws). The entry
// is the focused item or its nearest ancestor that offers leave() (the views'
// EditEntry); a press inside it, or while no such entry has the focus, is
// left alone.
class LeaveEntryOnPress : public QObject
{
    Q_OBJECT
public:
    // Watches the window's presses for as long as it lives.
    explicit LeaveEntryOnPress(QQuickWindow& window);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pressAt(const QPointF& scenePoint);

    QQuickWindow& m_window;
};
