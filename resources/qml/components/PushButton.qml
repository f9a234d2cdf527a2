import QtQuick 2.15
import ".."

// A push button: 44 high, at least 88 wide. kind: "primary" (accent fill),
// "secondary" (surfaceHigh) or "destructive" (error outline).
Rectangle {
    id: button

    property string text: ""
    property string kind: "secondary"
    signal clicked()

    implicitHeight: Theme.buttonHeight
    implicitWidth: Math.max(Theme.buttonMinWidth, label.implicitWidth + 2 * Theme.margin)
    radius: Theme.radius
    color: !enabled ? Theme.surfaceHigh
                    : kind === "primary" ? (area.pressed ? Theme.accentPressed : Theme.accent)
                    : kind === "destructive" ? (area.pressed ? Theme.surfaceRaised : "transparent")
                    : (area.pressed ? Theme.outline : Theme.surfaceHigh)
    border.width: kind === "destructive" && enabled ? 1 * Theme.s : 0
    border.color: Theme.error

    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        textFormat: Text.PlainText
        color: button.enabled ? Theme.text : Theme.textDisabled
        font.family: Theme.fontFamily
        font.pixelSize: Theme.labelSize
        font.weight: Font.Medium
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: button.enabled
        onClicked: button.clicked()
    }
}
