import QtQuick 2.15
import ".."

// Two to five choices of the client's own (no state variable), one selected
// in accent; a click selects. Segments are named <objectName>.<index>.
Row {
    id: row

    property var choices: []
    property int currentIndex: 0
    readonly property string currentText: currentIndex >= 0 && currentIndex < choices.length ? choices[currentIndex] : ""

    spacing: 0

    Repeater {
        model: row.choices
        Rectangle {
            objectName: row.objectName + "." + index
            readonly property bool selected: index === row.currentIndex
            width: Math.max(Theme.buttonMinWidth, label.implicitWidth + 2 * Theme.margin)
            height: Theme.hitSize
            color: selected ? Theme.accent : Theme.surfaceHigh
            border.width: 1 * Theme.s
            border.color: Theme.outline
            opacity: row.enabled ? 1 : Theme.disabledOpacity
            Text {
                id: label
                anchors.centerIn: parent
                text: modelData
                textFormat: Text.PlainText
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.labelSize
                font.weight: Font.Medium
            }
            MouseArea {
                anchors.fill: parent
                onClicked: row.currentIndex = index
            }
        }
    }
}
