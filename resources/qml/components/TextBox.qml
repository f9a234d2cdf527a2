import QtQuick 2.15
import ".."

// A plain text entry (no state variable): 44 high, the text as typed;
// accepted on Enter. error draws the outline in the error colour.
Rectangle {
    id: box

    property alias text: input.text
    property alias echoMode: input.echoMode
    property alias validator: input.validator
    property alias input: input
    property string placeholder: ""
    property bool error: false

    signal accepted()

    implicitHeight: Theme.fieldHeight
    implicitWidth: 4 * Theme.buttonMinWidth
    radius: Theme.radius
    color: Theme.surfaceHigh
    border.width: (input.activeFocus || error ? 2 : 1) * Theme.s
    border.color: error ? Theme.error : input.activeFocus ? Theme.accent : Theme.outline
    opacity: enabled ? 1 : Theme.disabledOpacity

    TextInput {
        id: input
        objectName: box.objectName + ".input"
        anchors.fill: parent
        anchors.leftMargin: Theme.spacing
        anchors.rightMargin: Theme.spacing
        verticalAlignment: TextInput.AlignVCenter
        clip: true
        color: Theme.text
        selectionColor: Theme.accent
        selectByMouse: true
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySize
        onAccepted: box.accepted()
    }
    Text {
        anchors.fill: input
        verticalAlignment: Text.AlignVCenter
        visible: input.text === "" && !input.activeFocus
        text: box.placeholder
        textFormat: Text.PlainText
        color: Theme.textDisabled
        font: input.font
    }
}
