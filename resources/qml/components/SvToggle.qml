import QtQuick 2.15
import Zq8Button 1.0
import ".."

// An on/off button of a two-state state variable: accent fill while the
// processor reports it on; a click asks for the other state.
LinkAware {
    id: toggle

    property alias poName: button.poName
    property alias svName: button.svName
    property string text: ""
    readonly property bool on: button.activeState

    backend: button
    implicitHeight: Theme.buttonHeight
    implicitWidth: Math.max(Theme.buttonMinWidth, label.implicitWidth + 2 * Theme.margin)

    Zq8Button {
        id: button
        buttonType: ButtonType.SV
        Component.onCompleted: componentCompleted()
    }

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: !toggle.enabled ? Theme.surfaceHigh
                               : toggle.on ? (area.pressed ? Theme.accentPressed : Theme.accent)
                               : (area.pressed ? Theme.outline : Theme.surfaceHigh)
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: toggle.text
        textFormat: Text.PlainText
        color: toggle.enabled ? Theme.text : Theme.textDisabled
        font.family: Theme.fontFamily
        font.pixelSize: Theme.labelSize
        font.weight: Font.Medium
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.toggleValueWithoutFeedback()
    }
}
