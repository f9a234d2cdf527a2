import QtQuick 2.15
import Zq8NumericalSV 1.0
import ".."

// A numeric state variable as a mono readout with its unit; "-" until the
// processor has reported it.
LinkAware {
    id: readout

    property alias poName: number.poName
    property alias svName: number.svName
    property string unit: ""
    property int decimals: 1
    readonly property real value: number.value

    backend: number
    implicitWidth: shown.implicitWidth
    implicitHeight: shown.implicitHeight

    Zq8NumericalSV {
        id: number
        Component.onCompleted: componentCompleted()
    }
    Text {
        id: shown
        text: number.value === -1000 ? "-" : number.value.toFixed(readout.decimals) + readout.unit
        textFormat: Text.PlainText
        color: readout.enabled ? Theme.text : Theme.textDisabled
        font.family: Theme.monoFamily
        font.pixelSize: Theme.valueSize
    }
}
