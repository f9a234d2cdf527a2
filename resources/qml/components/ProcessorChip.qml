import QtQuick 2.15
import ".."

// Which processor the client talks to and whether the link holds.
// linkState: "idle", "connecting", "ready", "lost" or "offline".
Rectangle {
    id: chip

    property string linkState: "idle"
    // "192.168.1.20 - Stage Left", or the offline processor's description.
    property string processorText: ""

    implicitHeight: Theme.hitSize - 8 * Theme.s
    // From the text's measured width: the label's own width follows the chip's.
    implicitWidth: dot.width + natural.advanceWidth + 1 * Theme.s + 3 * Theme.spacing
    radius: height / 2
    color: Theme.surfaceRaised
    border.width: 1 * Theme.s
    border.color: linkState === "offline" ? Theme.offline : Theme.outline

    TextMetrics {
        id: natural
        font: label.font
        text: label.text
    }
    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacing
        spacing: Theme.spacing

        StatusDot {
            id: dot
            objectName: "top.chip.dot"
            anchors.verticalCenter: parent.verticalCenter
            dotColor: chip.linkState === "ready" ? Theme.ok
                      : chip.linkState === "connecting" ? Theme.warning
                      : chip.linkState === "lost" ? Theme.error
                      : chip.linkState === "offline" ? Theme.offline
                      : "transparent"
        }
        Text {
            id: label
            objectName: "top.chip.text"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(natural.advanceWidth + 1 * Theme.s, chip.width - dot.width - 3 * Theme.spacing)
            elide: Text.ElideRight
            textFormat: Text.PlainText
            color: chip.linkState === "idle" ? Theme.textSecondary : Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySize
            text: chip.linkState === "ready" || chip.linkState === "offline" ? chip.processorText
                  : chip.linkState === "connecting" ? "Connecting..."
                  : chip.linkState === "lost" ? "Connection lost"
                  : "Not connected"
        }
    }
}
