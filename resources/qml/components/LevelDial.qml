import QtQuick 2.15
import Zq8EnumSV 1.0
import Zq8Label 1.0
import Zq8Slider 1.0
import ".."

// A rotary dial of a percent-form state variable: 270 degrees of travel from
// lower left to lower right, the processor's text in the middle. While
// turned it follows the finger and writes the positions; otherwise it shows
// what the processor reports. A state variable with a list of texts (the
// levels an amplifier offers) turns in steps: the travel is cut into one
// sector per text, first and last written at the ends, and the knob stands
// in the middle of its text's sector, so the lowest text has an arc too.
LinkAware {
    id: dial

    property alias poName: slider.poName
    property alias svName: slider.svName
    property real dragPosition: -1
    readonly property real position: slider.stringProperty
    readonly property var steps: texts.enums
    readonly property bool stepped: steps.length > 1
    readonly property real shown: dragPosition >= 0 ? dragPosition
                                                    : travelOf(Math.max(0, Math.min(100, slider.stringProperty)))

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
    Zq8EnumSV {
        id: texts
        poName: slider.poName
        svName: slider.svName
        Component.onCompleted: componentCompleted()
    }

    // Angles in degrees, clockwise from straight up.
    function angleOf(travel) { return -135 + 270 * travel / 100 }
    // Where on the travel (0 to 100) the processor's position (percent of its range) is shown.
    function travelOf(position) {
        if (!stepped)
            return position
        var step = Math.round(position * (steps.length - 1) / 100)
        return (step + 0.5) * 100 / steps.length
    }
    // The position a place on the travel writes: a stepped dial's sector's text.
    function positionOf(travel) {
        if (!stepped)
            return travel
        var step = Math.max(0, Math.min(steps.length - 1, Math.floor(travel * steps.length / 100)))
        return step * 100 / (steps.length - 1)
    }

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
            // The sectors' borders across the track.
            ctx.lineWidth = 2 * Theme.s
            ctx.lineCap = "butt"
            ctx.strokeStyle = Theme.bg
            for (var i = 1; dial.stepped && i < dial.steps.length; ++i) {
                var a = (dial.angleOf(i * 100 / dial.steps.length) - 90) * Math.PI / 180
                ctx.beginPath()
                ctx.moveTo(cx + (r - 6 * Theme.s) * Math.cos(a), cy + (r - 6 * Theme.s) * Math.sin(a))
                ctx.lineTo(cx + (r + 6 * Theme.s) * Math.cos(a), cy + (r + 6 * Theme.s) * Math.sin(a))
                ctx.stroke()
            }
        }
    }
    Connections {
        target: texts
        function onEnumsChanged() { arc.requestPaint() }
    }
    // The first and last texts under the ends of the travel.
    Repeater {
        model: dial.stepped ? [0, dial.steps.length - 1] : []
        delegate: Text {
            objectName: dial.objectName + ".end." + index
            readonly property real angle: (dial.angleOf(index === 0 ? 0 : 100) - 90) * Math.PI / 180
            readonly property real r: Math.min(dial.width, dial.height) / 2 - 8 * Theme.s
            x: dial.width / 2 + r * Math.cos(angle) - width / 2
            y: dial.height / 2 + r * Math.sin(angle) + 16 * Theme.s
            text: dial.steps[modelData]
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.family: Theme.monoFamily
            font.pixelSize: Theme.captionSize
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
            slider.setValueWithoutFeedback(dial.positionOf(p))
        }
        onPressed: follow(mouse.x, mouse.y)
        onPositionChanged: follow(mouse.x, mouse.y)
        onReleased: dial.dragPosition = -1
        onCanceled: dial.dragPosition = -1
    }
}
