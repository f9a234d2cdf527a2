import QtQuick 2.15
import ".."

// The head of a page of its own: the page's title left, its actions
// (children) right before Home, when home is shown.
Item {
    id: header

    property string title: ""
    property bool showHome: true
    default property alias actions: actionRow.data

    signal home()

    implicitHeight: Theme.screenHeaderHeight

    Text {
        objectName: header.objectName + ".title"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: header.title
        textFormat: Text.PlainText
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.headingSize
        font.bold: true
    }
    Row {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacing
        Row {
            id: actionRow
            spacing: Theme.spacing
        }
        PushButton {
            objectName: header.objectName + ".home"
            visible: header.showHome
            text: "Home"
            onClicked: header.home()
        }
    }
}
