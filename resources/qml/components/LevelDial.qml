import QtQuick 2.15
import Zq8Label 1.0
import Zq8Slider 1.0
import ".."

// A rotary dial of a percent-form state variable: 270 degrees of travel from
// lower left to lower right, the processor's text in the middle. While
// turned it follows the finger and writes the positions; otherwise it shows
// what the processor reports.
LinkAware {
    id: dial

    property alias poName: slider.poName
    property alias svName: slider.svName
    property real dragPosition: -1
    readonly property real position: slider.stringProperty
    readonly property real shown: dragPosition >= 0 ? dragPosition : Math.max(0, Math.min(100, slider.stringProperty))

    backend: slider
    implicitWidth: 200 * Theme.s
    implicitHeight: 200 * Theme.s

    Zq8Slider {
        id: slider
        onStringPropertyChanged: if (!area.pressed) dial.dragPosition = -1
        Component.onCompleted: componentCompleted()
    }
    Zq8Label {
        id: processorText
        poName: slider.poName
        svName: slider.svName
    }

    // Angles in degrees, clockwise from straight up.
    function angleOf(position) { return -135 + 270 * position / 100 }

    Canvas {
        id: arc
        anchors.fill: parent
        property real shown: dial.shown
        onShownChanged: requestPaint()
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            var r = Math.min(width, height) / 2 - 8 * Theme.s
            var cx = width / 2
            var cy = height / 2
            var start = (dial.angleOf(0) - 90) * Math.PI / 180
            var end = (dial.angleOf(100) - 90) * Math.PI / 180
            var now = (dial.angleOf(shown) - 90) * Math.PI / 180
            ctx.lineWidth = 8 * Theme.s
            ctx.lineCap = "round"
            ctx.strokeStyle = Theme.surfaceHigh
            ctx.beginPath()
            ctx.arc(cx, cy, r, start, end, false)
            ctx.stroke()
            ctx.strokeStyle = Theme.accent
            ctx.beginPath()
            ctx.arc(cx, cy, r, start, now, false)
            ctx.stroke()
        }
    }
    Rectangle {
        id: knob
        objectName: dial.objectName + ".knob"
        readonly property real angle: (dial.angleOf(dial.shown) - 90) * Math.PI / 180
        readonly property real r: Math.min(dial.width, dial.height) / 2 - 8 * Theme.s
        width: 28 * Theme.s
        height: width
        radius: width / 2
        x: dial.width / 2 + r * Math.cos(angle) - width / 2
        y: dial.height / 2 + r * Math.sin(angle) - height / 2
        color: area.pressed ? Theme.accentPressed : Theme.text
    }
    Text {
        anchors.centerIn: parent
        text: processorText.labelValue
        textFormat: Text.PlainText
        color: dial.enabled ? Theme.text : Theme.textDisabled
        font.family: Theme.monoFamily
        font.pixelSize: Theme.titleSize
    }
    MouseArea {
        id: area
        anchors.fill: parent
        function follow(x, y) {
            // Clockwise from straight up, -180..180.
            var degrees = Math.atan2(x - width / 2, height / 2 - y) * 180 / Math.PI
            var p = Math.max(0, Math.min(100, (degrees + 135) * 100 / 270))
            dial.dragPosition = p
            slider.setValueWithoutFeedback(p)
        }
        onPressed: follow(mouse.x, mouse.y)
        onPositionChanged: follow(mouse.x, mouse.y)
        onReleased: dial.dragPosition = -1
        onCanceled: dial.dragPosition = -1
    }
}
