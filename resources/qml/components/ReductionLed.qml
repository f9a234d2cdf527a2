import QtQuick 2.15
import Zq8LED 1.0
import ".."

// Whether a limiter is holding the level down: lit in the clip colour while
// its polled gain reduction reads below 0 dB.
LinkAware {
    id: led

    property alias poName: poll.poName
    property alias svName: poll.svName
    property string caption: "LIMIT"
    readonly property string value: poll.value
    readonly property bool lit: poll.value !== "" && parseFloat(poll.value) < 0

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
        color: led.lit ? Theme.clip : Theme.ledOff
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
