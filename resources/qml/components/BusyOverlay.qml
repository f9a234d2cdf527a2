import QtQuick 2.15
import ".."

// Indeterminate work with the operation's own text ("Storing Preset: Band");
// input is blocked while it shows.
Rectangle {
    id: overlay

    property alias text: label.text

    visible: false
    color: Theme.scrim

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }

    Rectangle {
        anchors.centerIn: parent
        width: Math.max(Theme.dialogWidth / 2, work.implicitWidth + 2 * Theme.margin)
        height: work.implicitHeight + 2 * Theme.margin
        radius: Theme.radius
        color: Theme.surfaceRaised
        border.width: 1 * Theme.s
        border.color: Theme.outline
    }

    Column {
        id: work
        anchors.centerIn: parent
        spacing: Theme.margin
        Spinner {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 48 * Theme.s
            height: 48 * Theme.s
            running: overlay.visible
        }
        Text {
            id: label
            objectName: "busy.text"
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.titleSize
        }
    }
}
