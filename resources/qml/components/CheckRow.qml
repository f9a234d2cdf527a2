import QtQuick 2.15
import ".."

// A check box of the client's own (no state variable) with its label; a
// click anywhere on the row toggles it and reports toggled.
Item {
    id: row

    property bool checked: false
    property string text: ""

    signal toggled()

    implicitHeight: Theme.hitSize
    implicitWidth: box.width + Theme.spacing + label.implicitWidth
    opacity: enabled ? 1 : Theme.disabledOpacity

    Rectangle {
        id: box
        objectName: row.objectName + ".box"
        anchors.verticalCenter: parent.verticalCenter
        width: 20 * Theme.s
        height: 20 * Theme.s
        radius: Theme.radius
        color: row.checked ? Theme.accent : Theme.surfaceHigh
        border.width: 1 * Theme.s
        border.color: row.checked ? Theme.accent : Theme.outline
        Text {
            anchors.centerIn: parent
            visible: row.checked
            text: "\u2713"
            textFormat: Text.PlainText
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySize
        }
    }
    Text {
        id: label
        anchors.left: box.right
        anchors.leftMargin: Theme.spacing
        anchors.verticalCenter: parent.verticalCenter
        text: row.text
        textFormat: Text.PlainText
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySize
    }
    MouseArea {
        anchors.fill: parent
        onClicked: {
            row.checked = !row.checked
            row.toggled()
        }
    }
}
