import QtQuick 2.15
import Fader 1.0
import Zq8Label 1.0
import ".."
import "UnitText.js" as UnitText
import "SegmentScale.js" as Scale

// A vertical gain fader on the gain scale (-120, -48, -30, +6 dB), the
// processor's text under the thumb. While dragged it follows the finger and
// writes the positions (the binding paces them); otherwise it shows what the
// processor reports.
LinkAware {
    id: gainFader

    property alias poName: fader.poName
    property alias svName: fader.svName
    property var boundaries: [-120, -48, -30, 6]
    property var shares: [5, 5, 90]
    property real dragPosition: -1
    readonly property real shown: dragPosition >= 0 ? dragPosition : Math.max(0, Math.min(100, fader.faderValue))

    backend: fader
    implicitWidth: 44 * Theme.s + Theme.spacing + 28 * Theme.s
    implicitHeight: 240 * Theme.s

    Fader {
        id: fader
        rangeBounaryValues: gainFader.boundaries
        rangeLengthsInPercentage: gainFader.shares
        onFaderValueChanged: if (!area.pressed) gainFader.dragPosition = -1
        Component.onCompleted: componentCompleted()
    }
    Zq8Label {
        id: processorText
        poName: fader.poName
        svName: fader.svName
    }

    function toPosition(level) { return Scale.toPosition(boundaries, shares, level) }

    Item {
        id: travel
        // The thumb's centre runs from the top of the travel to its bottom.
        x: 0
        y: thumb.height / 2
        width: 44 * Theme.s
        height: parent.height - thumb.height - readout.height - Theme.spacing
    }
    Rectangle {
        id: track
        anchors.horizontalCenter: travel.horizontalCenter
        y: travel.y
        height: travel.height
        width: 8 * Theme.s
        radius: width / 2
        color: Theme.meterTrack
    }
    Repeater {
        model: [-48, -30, -20, -10, 0, 6]
        delegate: Text {
            x: travel.width + Theme.spacing
            y: travel.y + travel.height * (1 - gainFader.toPosition(modelData) / 100) - height / 2
            text: modelData > 0 ? "+" + modelData : modelData
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.family: Theme.monoFamily
            font.pixelSize: Theme.captionSize
        }
    }
    Rectangle {
        id: thumb
        objectName: gainFader.objectName + ".thumb"
        width: 44 * Theme.s
        height: 24 * Theme.s
        radius: Theme.radius
        y: travel.y + travel.height * (1 - gainFader.shown / 100) - height / 2
        color: area.pressed ? Theme.accentPressed : Theme.surfaceHigh
        border.width: 1 * Theme.s
        border.color: Theme.outline
        Rectangle {
            anchors.centerIn: parent
            width: parent.width - 8 * Theme.s
            height: 2 * Theme.s
            color: Theme.text
        }
    }
    Text {
        id: readout
        objectName: gainFader.objectName + ".readout"
        y: thumb.y + thumb.height + 2 * Theme.s
        anchors.horizontalCenter: travel.horizontalCenter
        text: UnitText.spaced(processorText.labelValue)
        textFormat: Text.PlainText
        color: gainFader.enabled ? Theme.text : Theme.textDisabled
        font.family: Theme.monoFamily
        font.pixelSize: Theme.captionSize
    }
    MouseArea {
        id: area
        anchors.fill: travel
        anchors.topMargin: -thumb.height / 2
        anchors.bottomMargin: -thumb.height / 2
        function follow(y) {
            var p = Math.max(0, Math.min(100, (1 - (y - thumb.height / 2) / travel.height) * 100))
            gainFader.dragPosition = p
            fader.setValueWithoutFeedback(p)
        }
        onPressed: follow(mouse.y)
        onPositionChanged: follow(mouse.y)
        onReleased: gainFader.dragPosition = -1
        onCanceled: gainFader.dragPosition = -1
    }
}
