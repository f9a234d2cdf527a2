import QtQuick 2.15
import Zq8LED 1.0
import ".."

// Where the signal stands against a dynamics threshold, from one polled
// state variable whose text is one of the states ("Under", "Knee", "Over"):
// one lamp per state, lit while the text names it. Each lamp is named after
// this item with "." and its caption in lower case added.
LinkAware {
    id: leds

    property alias poName: poll.poName
    property alias svName: poll.svName
    // The texts shown as lamps, in order.
    property var states: ["Knee", "Over"]
    readonly property string value: poll.value

    backend: poll
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Zq8LED {
        id: poll
        Component.onCompleted: componentCompleted()
    }
    Row {
        id: row
        spacing: 2 * Theme.spacing
        Repeater {
            model: leds.states
            delegate: Column {
                readonly property bool lit: poll.value === modelData
                spacing: Theme.spacing / 2
                Rectangle {
                    objectName: leds.objectName + "." + modelData.toLowerCase()
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Theme.ledSize
                    height: Theme.ledSize
                    radius: width / 2
                    color: !parent.lit ? Theme.ledOff : (modelData === "Over" ? Theme.clip : Theme.warning)
                    border.width: parent.lit ? 0 : 1 * Theme.s
                    border.color: Theme.outline
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: modelData.toUpperCase()
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.captionSize
                }
            }
        }
    }
}
