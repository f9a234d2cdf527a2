import QtQuick 2.15
import Zq8Button 1.0
import ".."
import "UnitText.js" as UnitText

// "-" [value unit] "+": a press steps the value once; holding a side steps
// again each time the processor answers, with an accent ring while held.
// The box shows only what the processor reported ("-" until it has), never
// the step on its way.
LinkAware {
    id: field

    property alias poName: button.poName
    property alias svName: button.svName
    // The nudge classes of the parameter ("EQ", "Frequency").
    property string poClass: ""
    property string svClass: ""
    // Its ranges as the data store gives them, "[]" when it has none.
    property string ranges: "[]"
    property string unit: ""
    property int decimals: 1
    // The box shows the processor's own text ("1:2.2") rather than the number and unit.
    property bool showsText: false
    // +1 or -1 while a side is held, else 0.
    property int held: 0

    backend: button
    implicitHeight: Theme.hitSize
    implicitWidth: 2 * Theme.hitSize + valueBox.width + 2 * Theme.spacing

    function valueText(value) {
        if (!isFinite(value))
            return (value < 0 ? "-\u221E" : "\u221E") + unit
        return value.toFixed(decimals) + unit
    }
    function shownText() {
        var text = button.reportedText
        if (text === "")
            return "-"
        if (showsText)
            return UnitText.spaced(text)
        // A word where a number could stand ("Out", "Off") is the processor's to say.
        if (!/\d/.test(text) && isFinite(button.reportedValue))
            return text
        return valueText(button.reportedValue)
    }
    function nudge(direction) {
        button.setNudgeJsonData(ranges)
        button.onNudged(direction, svClass, poClass)
    }

    Zq8Button {
        id: button
        buttonType: ButtonType.Nudge
        onValueToNudgeChanged: if (field.held !== 0) field.nudge(field.held)
        Component.onCompleted: componentCompleted()
    }

    Repeater {
        model: [-1, 1]
        delegate: Rectangle {
            objectName: field.objectName + (modelData < 0 ? ".down" : ".up")
            x: modelData < 0 ? 0 : valueBox.x + valueBox.width + Theme.spacing
            width: Theme.hitSize
            height: Theme.hitSize
            radius: Theme.radius
            color: press.pressed ? Theme.outline : Theme.surfaceHigh
            border.width: field.held === modelData ? 2 * Theme.s : 0
            border.color: Theme.accent
            Text {
                anchors.centerIn: parent
                text: modelData < 0 ? "-" : "+"
                textFormat: Text.PlainText
                color: field.enabled ? Theme.text : Theme.textDisabled
                font.family: Theme.monoFamily
                font.pixelSize: Theme.valueSize
            }
            MouseArea {
                id: press
                anchors.fill: parent
                onPressed: { field.held = modelData; field.nudge(modelData) }
                onReleased: field.held = 0
                onCanceled: field.held = 0
            }
        }
    }
    Rectangle {
        id: valueBox
        x: Theme.hitSize + Theme.spacing
        width: 96 * Theme.s
        height: Theme.hitSize
        radius: Theme.radius
        color: Theme.surfaceRaised
        border.width: 1 * Theme.s
        border.color: Theme.outline
        // A long value (an infinite depth) shrinks to fit the box rather than run over it.
        Text {
            objectName: field.objectName + ".value"
            anchors.fill: parent
            anchors.leftMargin: Theme.spacing / 2
            anchors.rightMargin: Theme.spacing / 2
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: field.shownText()
            textFormat: Text.PlainText
            color: field.enabled ? Theme.text : Theme.textDisabled
            font.family: Theme.monoFamily
            font.pixelSize: Theme.valueSize
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Theme.smallCaptionSize
            elide: Text.ElideRight
        }
    }
}
