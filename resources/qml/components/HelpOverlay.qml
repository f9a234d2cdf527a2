import QtQuick 2.15
import ".."

// The help image of the page over the page area; a tap closes it.
Rectangle {
    id: overlay

    property string helpFile: ""

    visible: false
    color: Theme.bg

    Image {
        objectName: "help.image"
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        source: overlay.visible && overlay.helpFile !== "" ? "qrc:/images/Help/" + overlay.helpFile : ""
        asynchronous: false
    }

    MouseArea {
        anchors.fill: parent
        onClicked: overlay.visible = false
    }
}
