import QtQuick 2.15
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import Zq8TextField 1.0
import ".."

// Edits the part of a state variable's text in one unit ("1.13" of
// "1.00ms/1.13ft/0.34m" with unit "ft"), the unit shown after it. Until the
// user edits it the field shows the processor's text, focused or not, and
// leaving it writes nothing. An edit is written on Enter or when the field
// loses the focus (Tab, a click elsewhere); Escape puts back the processor's
// text. After a write the field shows the processor's answer (a clamped value
// as the processor keeps it). Quotes and line breaks cannot be typed; an
// entry the binding or the processor refuses shows the error outline until
// the next one and the processor's text again.
LinkAware {
    id: svField

    property alias poName: binding.poName
    property alias svName: binding.svName
    property alias unit: binding.unit
    property bool refused: false
    // The user changed the entry since the field last showed the processor's text.
    property bool edited: false
    // The entry's text is being set by the field, not typed.
    property bool showing: false
    readonly property string value: binding.labelValue

    backend: binding
    implicitHeight: Theme.fieldHeight
    implicitWidth: 160 * Theme.s

    function shownText() {
        var text = binding.labelValue
        return binding.unit !== "" && text.endsWith(binding.unit) ? text.slice(0, text.length - binding.unit.length)
                                                                   : text
    }
    function show() {
        showing = true
        entry.text = shownText()
        showing = false
    }
    function commit() {
        if (!edited)
            return
        edited = false
        if (entry.text !== shownText()) {
            refused = false
            binding.labelValue = entry.text
        }
        show()
    }

    Zq8TextField {
        id: binding
        onLabelValueChanged: if (!svField.edited) svField.show()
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
        validator: LineTextValidator {}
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
        onTextChanged: if (!svField.showing) svField.edited = true
        onAccepted: svField.commit()
        onActiveFocusChanged: if (!activeFocus) svField.commit()
        Keys.onEscapePressed: {
            svField.edited = false
            svField.refused = false
            svField.show()
        }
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
