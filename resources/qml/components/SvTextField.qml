import QtQuick 2.15
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import Zq8TextField 1.0
import ".."

// Edits the part of a state variable's text in one unit ("1.13" of
// "1.00ms/1.13ft/0.34m" with unit "ft"), the unit shown after it. Enter or
// leaving the field writes the entry, Escape puts back the processor's text.
// After a write the field shows the processor's answer (a clamped value as
// the processor keeps it), focused or not. Quotes and line breaks cannot be
// typed; an entry the binding or the processor refuses shows the error
// outline until the next one and the processor's text again.
LinkAware {
    id: svField

    property alias poName: binding.poName
    property alias svName: binding.svName
    property alias unit: binding.unit
    property bool refused: false
    property bool committing: false
    readonly property string value: binding.labelValue

    backend: binding
    implicitHeight: Theme.fieldHeight
    implicitWidth: 160 * Theme.s

    function shownText() {
        var text = binding.labelValue
        return binding.unit !== "" && text.endsWith(binding.unit) ? text.slice(0, text.length - binding.unit.length)
                                                                   : text
    }
    function commit() {
        if (entry.text === shownText())
            return
        refused = false
        committing = true
        binding.labelValue = entry.text
        committing = false
    }
    // While the binding's write awaits its answer, the processor's text is
    // that answer and replaces the entry even in focus.
    function showAnswer() {
        if (committing || (entry.activeFocus && !binding.writePending))
            return
        entry.text = shownText()
    }

    Zq8TextField {
        id: binding
        onLabelValueChanged: svField.showAnswer()
        onEntryRefused: svField.refused = true
        Component.onCompleted: componentCompleted()
    }

    TextField {
        id: entry
        objectName: svField.objectName + ".entry"
        anchors.left: parent.left
        anchors.right: suffix.left
        anchors.rightMargin: Theme.spacing
        height: parent.height
        validator: RegExpValidator { regExp: /[^"\r\n\u0000]*/ }
        font.family: Theme.monoFamily
        font.pixelSize: Theme.valueSize
        style: TextFieldStyle {
            textColor: svField.enabled ? Theme.text : Theme.textDisabled
            background: Rectangle {
                radius: Theme.radius
                color: Theme.surfaceRaised
                border.width: (svField.refused || entry.activeFocus ? 2 : 1) * Theme.s
                border.color: svField.refused ? Theme.error : entry.activeFocus ? Theme.accent : Theme.outline
            }
        }
        onAccepted: svField.commit()
        onActiveFocusChanged: if (!activeFocus) svField.commit()
        Keys.onEscapePressed: { text = svField.shownText(); svField.refused = false }
    }
    Text {
        id: suffix
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: binding.unit
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.family: Theme.monoFamily
        font.pixelSize: Theme.valueSize
    }
}
