import QtQuick 2.15
import Zq8Label 1.0
import ".."
import "UnitText.js" as UnitText

// A caption and, below it, the processor's text of the state variable.
LinkAware {
    id: svLabel

    property alias poName: label.poName
    property alias svName: label.svName
    property string caption: ""
    readonly property string value: label.labelValue

    backend: label
    implicitWidth: Math.max(captionText.implicitWidth, valueText.implicitWidth)
    implicitHeight: captionText.implicitHeight + valueText.implicitHeight

    Zq8Label {
        id: label
        Component.onCompleted: componentCompleted()
    }
    Text {
        id: captionText
        text: svLabel.caption
        textFormat: Text.PlainText
        visible: text !== ""
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.captionSize
    }
    Text {
        id: valueText
        anchors.top: captionText.visible ? captionText.bottom : parent.top
        text: UnitText.spaced(label.labelValue)
        textFormat: Text.PlainText
        elide: Text.ElideRight
        width: svLabel.width
        color: svLabel.enabled ? Theme.text : Theme.textDisabled
        font.family: Theme.monoFamily
        font.pixelSize: Theme.valueSize
    }
}
