import QtQuick 2.15
import Zq8Label 1.0
import Zq8Slider 1.0
import ".."
import "UnitText.js" as UnitText

// A horizontal slider of a percent-form state variable, the processor's
// text right of it. While dragged it follows the finger and writes the
// positions (the binding paces them); otherwise it shows what the processor
// reports. A ratio slider draws its 38 stops and snaps to them.
LinkAware {
    id: svSlider

    property alias poName: slider.poName
    property alias svName: slider.svName
    property bool ratioSlider: false
    readonly property real position: slider.stringProperty
    readonly property real stops: 38
    property real dragPosition: -1

    backend: slider
    implicitHeight: Theme.hitSize
    implicitWidth: 200 * Theme.s + Theme.spacing + 96 * Theme.s

    Zq8Slider {
        id: slider
        ratioSlider: svSlider.ratioSlider
        onStringPropertyChanged: if (!area.pressed) svSlider.dragPosition = -1
        Component.onCompleted: componentCompleted()
    }
    Zq8Label {
        id: processorText
        poName: slider.poName
        svName: slider.svName
    }

    function positionAt(x) {
        var p = Math.max(0, Math.min(100, (x - track.x) * 100 / track.width))
        if (svSlider.ratioSlider)
            p = Math.round(p * (stops - 1) / 100) * 100 / (stops - 1)
        return p
    }
    // What is written for a shown position. The ratio write rule truncates to a
    // whole percent and then to a stop: the next whole percent up from a notch
    // is the one that writes that notch's stop.
    function writtenPosition(p) {
        return svSlider.ratioSlider ? Math.ceil(p) : p
    }
    readonly property real shown: dragPosition >= 0 ? dragPosition : Math.max(0, Math.min(100, slider.stringProperty))

    Rectangle {
        id: track
        objectName: svSlider.objectName !== "" ? svSlider.objectName + ".track" : ""
        x: Theme.hitSize / 2
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - readout.width - Theme.spacing - Theme.hitSize / 2 - x
        height: 6 * Theme.s
        radius: height / 2
        color: Theme.surfaceHigh
        Rectangle {
            width: parent.width * svSlider.shown / 100
            height: parent.height
            radius: parent.radius
            color: Theme.accent
        }
        Repeater {
            model: svSlider.ratioSlider ? svSlider.stops : 0
            delegate: Rectangle {
                x: track.width * index / (svSlider.stops - 1) - width / 2
                y: track.height + 2 * Theme.s
                width: 1 * Theme.s
                height: 4 * Theme.s
                color: Theme.outline
            }
        }
    }
    Rectangle {
        id: thumb
        width: 28 * Theme.s
        height: width
        radius: width / 2
        anchors.verticalCenter: parent.verticalCenter
        x: track.x + track.width * svSlider.shown / 100 - width / 2
        color: area.pressed ? Theme.accentPressed : Theme.text
    }
    MouseArea {
        id: area
        anchors.left: parent.left
        anchors.right: track.right
        anchors.rightMargin: -Theme.hitSize / 2
        height: parent.height
        function follow(x) {
            svSlider.dragPosition = svSlider.positionAt(x)
            slider.setValueWithoutFeedback(svSlider.writtenPosition(svSlider.dragPosition))
        }
        onPressed: follow(mouse.x)
        onPositionChanged: follow(mouse.x)
        onReleased: svSlider.dragPosition = -1
        onCanceled: svSlider.dragPosition = -1
    }
    Text {
        id: readout
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 96 * Theme.s
        horizontalAlignment: Text.AlignRight
        text: UnitText.spaced(processorText.labelValue)
        textFormat: Text.PlainText
        color: svSlider.enabled ? Theme.text : Theme.textDisabled
        font.family: Theme.monoFamily
        font.pixelSize: Theme.valueSize
    }
}
