import QtQuick 2.15
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import CustomComboBox 1.0
import Zq8EnumSV 1.0
import ".."

// An enumerated state variable: the rows are its enumeration texts, the
// box shows the processor's text, and choosing a row writes it.
LinkAware {
    id: svCombo

    property string poName: ""
    property string svName: ""
    readonly property string value: current.deviceSvValue

    backend: current
    implicitHeight: Theme.fieldHeight
    implicitWidth: 200 * Theme.s

    Zq8EnumSV {
        id: texts
        poName: svCombo.poName
        svName: svCombo.svName
    }
    CustomComboBox {
        id: current
        poName: svCombo.poName
        svName: svCombo.svName
        onDeviceSvValueChanged: box.currentIndex = texts.enums.indexOf(deviceSvValue)
    }
    Connections {
        target: texts
        function onEnumsChanged() { box.currentIndex = texts.enums.indexOf(current.deviceSvValue) }
    }

    ComboBox {
        id: box
        objectName: svCombo.objectName + ".box"
        anchors.fill: parent
        model: texts.enums
        onActivated: current.setValueWithoutFeedback(texts.enums[index])
        style: ComboBoxStyle {
            textColor: svCombo.enabled ? Theme.text : Theme.textDisabled
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySize
            padding.left: Theme.spacing
            padding.right: Theme.hitSize
            // The arrow tells a list opens here, which a field without one does not.
            background: Rectangle {
                radius: Theme.radius
                color: control.pressed ? Theme.outline : Theme.surfaceHigh
                border.width: control.activeFocus ? 2 * Theme.s : 0
                border.color: Theme.accent
                Canvas {
                    objectName: svCombo.objectName + ".arrow"
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.margin
                    anchors.verticalCenter: parent.verticalCenter
                    width: 12 * Theme.s
                    height: 8 * Theme.s
                    property bool drawnEnabled: svCombo.enabled
                    onDrawnEnabledChanged: requestPaint()
                    onPaint: {
                        var ctx = getContext("2d")
                        ctx.clearRect(0, 0, width, height)
                        ctx.fillStyle = svCombo.enabled ? Theme.text : Theme.textDisabled
                        ctx.beginPath()
                        ctx.moveTo(0, 0)
                        ctx.lineTo(width, 0)
                        ctx.lineTo(width / 2, height)
                        ctx.closePath()
                        ctx.fill()
                    }
                }
            }
        }
    }
}
