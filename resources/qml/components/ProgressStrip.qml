import QtQuick 2.15
import ".."

// Determinate work at the bottom of the window: the operation's text with
// its percent, a bar, and Cancel where the work can be cancelled. Absent
// while idle.
Rectangle {
    id: strip

    property string text: ""
    property real percent: 0
    property bool cancellable: false

    signal cancel()

    function show(newText, newPercent, canCancel) {
        text = newText
        percent = newPercent
        cancellable = canCancel === true
        visible = true
    }

    visible: false
    implicitHeight: Theme.bottomStripHeight
    color: Theme.surface

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1 * Theme.s
        color: Theme.divider
    }
    Text {
        id: label
        objectName: strip.objectName + ".text"
        anchors.left: parent.left
        anchors.leftMargin: Theme.margin
        anchors.verticalCenter: parent.verticalCenter
        width: 320 * Theme.s
        elide: Text.ElideRight
        text: strip.text + Math.floor(Math.max(0, Math.min(100, strip.percent))) + "%"
        textFormat: Text.PlainText
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySize
    }
    Rectangle {
        objectName: strip.objectName + ".track"
        anchors.left: label.right
        anchors.right: cancelButton.visible ? cancelButton.left : parent.right
        anchors.leftMargin: Theme.margin
        anchors.rightMargin: Theme.margin
        anchors.verticalCenter: parent.verticalCenter
        height: 8 * Theme.s
        radius: height / 2
        color: Theme.surfaceHigh
        Rectangle {
            objectName: strip.objectName + ".bar"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            radius: height / 2
            width: parent.width * Math.max(0, Math.min(100, strip.percent)) / 100
            color: Theme.accent
        }
    }
    Text {
        id: cancelButton
        objectName: strip.objectName + ".cancel"
        anchors.right: parent.right
        anchors.rightMargin: Theme.margin
        anchors.verticalCenter: parent.verticalCenter
        visible: strip.cancellable
        text: "Cancel"
        textFormat: Text.PlainText
        color: Theme.accent
        font.family: Theme.fontFamily
        font.pixelSize: Theme.labelSize
        font.weight: Font.Medium
        MouseArea {
            // The strip is low; the hit area reaches past it.
            anchors.centerIn: parent
            width: Math.max(parent.width, Theme.hitSize)
            height: Theme.hitSize
            onClicked: strip.cancel()
        }
    }
}
