import QtQuick 2.15
import ".."

// A problem that blocks nothing: a rule in the problem's colour, the text as
// the system gives it, and a dismiss button. show() replaces any earlier one.
Rectangle {
    id: banner

    // "warning", "error", or "ok" for a long operation that ended well.
    property string kind: "warning"
    property alias text: message.text

    function show(newKind, newText) {
        kind = newKind
        message.text = newText
        visible = true
    }

    visible: false
    implicitHeight: Math.max(Theme.hitSize + Theme.spacing, message.implicitHeight + 2 * Theme.spacing)
    color: Theme.surfaceRaised
    radius: Theme.radius

    Rectangle {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: Theme.ruleWidth
        radius: Theme.radius
        color: banner.kind === "error" ? Theme.error : banner.kind === "ok" ? Theme.ok : Theme.warning
    }

    Text {
        id: message
        objectName: "banner.text"
        anchors.left: parent.left
        anchors.leftMargin: Theme.ruleWidth + Theme.margin
        anchors.right: dismiss.left
        anchors.rightMargin: Theme.spacing
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySize
    }

    PushButton {
        id: dismiss
        objectName: "banner.dismiss"
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacing / 2
        anchors.verticalCenter: parent.verticalCenter
        text: "Dismiss"
        onClicked: banner.visible = false
    }
}
