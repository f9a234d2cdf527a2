import QtQuick 2.15
import ".."

// A loudspeaker stack drawn from its code: the code divided by 100 gives
// the main loudspeakers (one column per digit, as many boxes as the digit
// says), the last digit the subwoofers (1 to 3). 0 draws nothing.
Row {
    id: stack

    property int code: 0
    readonly property string mains: code > 0 ? String(Math.floor(code / 100)) : ""
    readonly property int subs: code % 10

    spacing: Theme.spacing / 2
    visible: code > 0

    Repeater {
        model: stack.mains.length
        delegate: Column {
            anchors.bottom: parent.bottom
            spacing: 2 * Theme.s
            Repeater {
                model: parseInt(stack.mains.charAt(index))
                delegate: Rectangle {
                    width: 12 * Theme.s
                    height: 10 * Theme.s
                    radius: 2 * Theme.s
                    color: Theme.textSecondary
                }
            }
        }
    }
    Repeater {
        model: stack.subs
        delegate: Rectangle {
            anchors.bottom: parent.bottom
            width: 16 * Theme.s
            height: 16 * Theme.s
            radius: 2 * Theme.s
            color: Theme.outline
            border.width: 1 * Theme.s
            border.color: Theme.textSecondary
        }
    }
}
