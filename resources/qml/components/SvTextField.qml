import QtQuick 2.15
import Zq8TextField 1.0
import ".."

// Edits the part of a state variable's text in one unit ("1.13" of
// "1.00ms/1.13ft/0.34m" with unit "ft"), the unit shown after it. Until the
// user edits it the field shows the processor's text, focused or not, and
// leaving it writes nothing. An edit is written once, however the user leaves
// the field (see EditEntry); Escape puts back the processor's text. After a
// write the field shows the processor's answer (a clamped value as the
// processor keeps it). A field with a unit, or a numeric one, takes a plain
// number (and its own unit); an entry the field or the processor refuses shows
// the error outline, and the processor's text, until the next entry goes out
// or the processor's value changes.
LinkAware {
    id: svField

    property alias poName: binding.poName
    property alias svName: binding.svName
    property alias unit: binding.unit
    property alias numeric: binding.numeric
    readonly property bool refused: binding.refused
    readonly property bool edited: entry.edited
    readonly property string value: binding.labelValue

    backend: binding
    implicitHeight: Theme.fieldHeight
    implicitWidth: 160 * Theme.s

    Zq8TextField {
        id: binding
        Component.onCompleted: componentCompleted()
    }

    EditEntry {
        id: entry
        objectName: svField.objectName + ".entry"
        anchors.left: parent.left
        anchors.right: suffix.left
        anchors.rightMargin: Theme.spacing
        height: parent.height
        // Numbers in the readouts' face, a name in the body's.
        mono: binding.unit !== "" || binding.numeric
        refused: binding.refused
        shown: binding.unit !== "" && binding.labelValue.endsWith(binding.unit)
               ? binding.labelValue.slice(0, binding.labelValue.length - binding.unit.length)
               : binding.labelValue
        onTaken: binding.labelValue = text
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
