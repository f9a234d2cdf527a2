#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class QQuickWindow;

namespace KstTest {

// What a user cannot get at in the window as it is now. A control (a
// visible, enabled item that takes a press or typed text: buttons, fields,
// sliders, combo boxes, the rows of lists) must lie inside the window, or
// inside the content of an ancestor Flickable that can scroll it into view,
// and no clipping ancestor may cut it off. A Flickable whose content is
// larger than its view, along either axis, must show a scroll bar for that
// axis: a visible item whose "flickable" property names it and whose
// "horizontal" property tells the axis (components/ScrollBar.qml).
// One line per fault, naming the control by its nearest objectName.
class ReachCheck
{
public:
    static QStringList faults(const QQuickWindow& window);
    // Success when there are none, else a failure listing them.
    static ::testing::AssertionResult inReach(const QQuickWindow& window);
};

} // namespace KstTest
