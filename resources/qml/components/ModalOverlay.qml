import QtQuick 2.15
import ".."

// A decision or a failure that ends an operation: the window dimmed, a
// panel with title, text and buttons (the last one primary). open() shows
// it; a button closes it and reports its index (chosen). With a field
// ({ text, password, placeholder, required, lineText }) it also asks for a
// text (fieldText); Enter in the field chooses the last button. A required
// text keeps the last button off while the field holds only blanks; a line
// text (a name the processor keeps) takes no double quote or line break. A
// confirmation of something that cannot be undone (destructive) draws the
// last button destructive.
Rectangle {
    id: overlay

    property alias title: titleText.text
    property alias text: bodyText.text
    property var buttons: []
    property bool hasField: false
    property bool destructive: false
    property bool fieldRequired: false
    readonly property string fieldText: field.text
    readonly property bool canConfirm: !fieldRequired || field.text.trim() !== ""

    signal chosen(int index)

    LineTextValidator {
        id: lineText
    }

    function open(newTitle, newText, newButtons, newField, newDestructive) {
        titleText.text = newTitle
        bodyText.text = newText
        buttons = newButtons && newButtons.length > 0 ? newButtons : ["OK"]
        hasField = newField !== undefined && newField !== null
        destructive = newDestructive === true
        fieldRequired = hasField && newField.required === true
        var lineTextOnly = hasField && newField.lineText === true
        field.validator = lineTextOnly ? lineText : null
        var proposal = hasField && newField.text !== undefined ? newField.text : ""
        // A proposal (an older name) holds nothing the field would not take.
        field.text = lineTextOnly ? proposal.replace(/["\r\n]/g, "") : proposal
        field.echoMode = hasField && newField.password ? TextInput.Password : TextInput.Normal
        field.placeholder = hasField && newField.placeholder !== undefined ? newField.placeholder : ""
        visible = true
        if (hasField)
            field.input.forceActiveFocus()
    }
    function choose(index) {
        visible = false
        chosen(index)
    }

    visible: false
    color: Theme.scrim

    // Nothing under the scrim takes input.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }

    Rectangle {
        objectName: "dialog"
        anchors.centerIn: parent
        width: Theme.dialogWidth
        height: content.implicitHeight + 2 * Theme.margin
        radius: Theme.radius
        color: Theme.surfaceRaised
        border.width: 1 * Theme.s
        border.color: Theme.outline

        Column {
            id: content
            anchors.fill: parent
            anchors.margins: Theme.margin
            spacing: Theme.margin

            Text {
                id: titleText
                objectName: "dialog.title"
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.titleSize
                font.bold: true
            }
            Text {
                id: bodyText
                objectName: "dialog.text"
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySize
            }
            TextBox {
                id: field
                objectName: "dialog.field"
                width: parent.width
                visible: overlay.hasField
                onAccepted: if (overlay.canConfirm) overlay.choose(overlay.buttons.length - 1)
            }
            Row {
                anchors.right: parent.right
                spacing: Theme.spacing
                Repeater {
                    model: overlay.buttons
                    PushButton {
                        objectName: "dialog.button." + index
                        text: modelData
                        kind: index !== overlay.buttons.length - 1 ? "secondary"
                              : overlay.destructive ? "destructive" : "primary"
                        enabled: index !== overlay.buttons.length - 1 || overlay.canConfirm
                        onClicked: overlay.choose(index)
                    }
                }
            }
        }
    }
}
