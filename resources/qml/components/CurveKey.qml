import QtQuick 2.15
import ".."

// One entry of a graph's legend: a short line in the curve's colour and its name.
Row {
    id: key

    property color color: Theme.text
    property string text: ""

    spacing: Theme.spacing / 2
    height: Theme.hitSize

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 24 * Theme.s
        height: 3 * Theme.s
        color: key.color
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: key.text
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.captionSize
    }
}
