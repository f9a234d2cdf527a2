import QtQuick 2.15
import Zq8LED 1.0
import ".."

// A status indicator polled from the processor, its caption under it. "Off",
// "0" or no text is out; lit, a clip or over indicator shows the clip colour,
// a knee or under indicator the warning colour.
LinkAware {
    id: led

    property alias poName: poll.poName
    property alias svName: poll.svName
    // "CLIP", "KNEE", "OVER" or "UNDER".
    property string caption: "CLIP"
    readonly property string value: poll.value
    readonly property bool lit: poll.value !== "" && poll.value !== "Off" && poll.value !== "0"

    backend: poll
    implicitWidth: Math.max(Theme.ledSize, label.implicitWidth)
    implicitHeight: Theme.ledSize + Theme.spacing / 2 + label.implicitHeight

    Zq8LED {
        id: poll
        Component.onCompleted: componentCompleted()
    }
    Rectangle {
        id: lamp
        objectName: led.objectName + ".lamp"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Theme.ledSize
        height: Theme.ledSize
        radius: width / 2
        color: !led.lit ? Theme.ledOff : (led.caption === "KNEE" || led.caption === "UNDER") ? Theme.warning : Theme.clip
        border.width: led.lit ? 0 : 1 * Theme.s
        border.color: Theme.outline
    }
    Text {
        id: label
        anchors.top: lamp.bottom
        anchors.topMargin: Theme.spacing / 2
        anchors.horizontalCenter: parent.horizontalCenter
        text: led.caption
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.captionSize
    }
}
