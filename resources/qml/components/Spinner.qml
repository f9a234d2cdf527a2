import QtQuick 2.15
import ".."

// Indeterminate work: a ring of dots turning while running.
Item {
    id: spinner

    property bool running: visible
    property color tint: Theme.accent

    implicitWidth: 24 * Theme.s
    implicitHeight: 24 * Theme.s

    Item {
        id: ring
        anchors.fill: parent
        Repeater {
            model: 8
            Rectangle {
                width: spinner.width / 5
                height: width
                radius: width / 2
                color: spinner.tint
                opacity: 0.25 + 0.75 * index / 7
                x: spinner.width / 2 - width / 2 + (spinner.width / 2 - width / 2) * Math.cos(2 * Math.PI * index / 8)
                y: spinner.height / 2 - height / 2 + (spinner.height / 2 - height / 2) * Math.sin(2 * Math.PI * index / 8)
            }
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: spinner.running
        }
    }
}
