import QtQuick 2.15
import ".."

// Shows that a Flickable's content goes on beyond its view, and where the
// view is: a track along its right edge (or its bottom edge when horizontal)
// with a thumb that can be dragged. Present only while content is hidden.
// Declare it beside the Flickable (same parent), not inside it.
Rectangle {
    id: bar

    property Flickable flickable: null
    property bool horizontal: false
    readonly property bool needed: flickable !== null && flickable.visible
                                   && (horizontal ? flickable.contentWidth > flickable.width + 1
                                                  : flickable.contentHeight > flickable.height + 1)
    readonly property real thickness: Theme.spacing

    visible: needed
    z: flickable ? flickable.z + 1 : 0
    x: !flickable ? 0 : horizontal ? flickable.x : flickable.x + flickable.width - thickness
    y: !flickable ? 0 : horizontal ? flickable.y + flickable.height - thickness : flickable.y
    width: !flickable ? 0 : horizontal ? flickable.width : thickness
    height: !flickable ? 0 : horizontal ? thickness : flickable.height
    radius: thickness / 2
    color: Theme.surfaceHigh

    Rectangle {
        id: thumb
        readonly property real ratio: !bar.flickable ? 1
                                      : bar.horizontal ? bar.flickable.visibleArea.widthRatio
                                                       : bar.flickable.visibleArea.heightRatio
        readonly property real position: !bar.flickable ? 0
                                         : bar.horizontal ? bar.flickable.visibleArea.xPosition
                                                          : bar.flickable.visibleArea.yPosition
        readonly property real length: Math.max(2 * bar.thickness,
                                                (bar.horizontal ? bar.width : bar.height) * Math.min(1, ratio))
        x: bar.horizontal ? Math.max(0, Math.min(bar.width - length, position * bar.width)) : 0
        y: bar.horizontal ? 0 : Math.max(0, Math.min(bar.height - length, position * bar.height))
        width: bar.horizontal ? length : bar.thickness
        height: bar.horizontal ? bar.thickness : length
        radius: bar.radius
        color: drag.pressed ? Theme.accent : Theme.textDisabled
    }

    // A press or drag on the track moves the view so the thumb's middle follows the pointer.
    MouseArea {
        id: drag
        anchors.fill: parent
        function follow(mouse) {
            var f = bar.flickable
            if (bar.horizontal) {
                var fractionX = (mouse.x - thumb.width / 2) / Math.max(1, bar.width - thumb.width)
                f.contentX = f.originX + Math.max(0, Math.min(1, fractionX)) * (f.contentWidth - f.width)
            } else {
                var fractionY = (mouse.y - thumb.height / 2) / Math.max(1, bar.height - thumb.height)
                f.contentY = f.originY + Math.max(0, Math.min(1, fractionY)) * (f.contentHeight - f.height)
            }
        }
        onPressed: follow(mouse)
        onPositionChanged: if (pressed) follow(mouse)
    }
}
