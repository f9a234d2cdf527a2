import QtQuick 2.15
import ".."

// A round state dot; with no colour it is drawn as an outline.
Rectangle {
    property color dotColor: "transparent"

    width: Theme.dotSize
    height: Theme.dotSize
    radius: width / 2
    color: dotColor
    border.width: dotColor.a === 0 ? 1 * Theme.s : 0
    border.color: Theme.textDisabled
}
