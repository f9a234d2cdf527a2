import QtQuick 2.15
import ".."

// A screen not built yet: its state's name in the middle of the page.
Item {
    id: page

    property string screenName: ""

    Text {
        objectName: "placeholder.name"
        anchors.centerIn: parent
        text: page.screenName
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.headingSize
        font.bold: true
    }
}
