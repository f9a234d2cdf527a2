import QtQuick 2.15
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import Zq8ExclusiveGroup 1.0
import ".."

// Two to five mutually exclusive choices, the selection being the text of
// one state variable: the processor's choice is drawn in accent, a click on
// another writes it.
LinkAware {
    id: segmented

    property alias poName: group.poName
    property alias svName: group.svName
    // The choices, as the state variable's texts.
    property var choices: []
    readonly property string value: group.selectedValue

    backend: group
    implicitHeight: Theme.hitSize
    implicitWidth: choices.length * Theme.buttonMinWidth

    Zq8ExclusiveGroup {
        id: group
        Component.onCompleted: componentCompleted()
    }
    ExclusiveGroup { id: exclusive }

    Row {
        anchors.fill: parent
        Repeater {
            model: segmented.choices
            delegate: Button {
                objectName: segmented.objectName + "." + index
                width: segmented.width / segmented.choices.length
                height: segmented.height
                text: modelData
                checkable: true
                exclusiveGroup: exclusive
                checked: group.selectedValue === modelData
                onClicked: {
                    group.selectedValue = modelData
                    checked = Qt.binding(function() { return group.selectedValue === modelData })
                }
                style: ButtonStyle {
                    background: Rectangle {
                        color: control.checked ? Theme.accent : control.pressed ? Theme.outline : Theme.surfaceHigh
                        border.width: 1 * Theme.s
                        border.color: Theme.divider
                    }
                    label: Text {
                        text: control.text
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: segmented.enabled ? Theme.text : Theme.textDisabled
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.labelSize
                    }
                }
            }
        }
    }
}
