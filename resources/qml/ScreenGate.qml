import QtQuick 2.15
import "."
import "components"

// The noise gate: threshold, ratio, depth and timing, and whether the
// signal is under or over the threshold.
ScreenFrame {
    id: screen
    objectName: "page.Gate"
    pageName: "gate"
    blockCode: "GAT"

    Grid {
        id: parameters
        columns: 3
        columnSpacing: 3 * Theme.spacing
        rowSpacing: 2 * Theme.spacing
        Repeater {
            model: [
                {sv: "Threshold", caption: "Threshold", unit: " dB", decimals: 1},
                // The gate writes its ratio the other way round ("1:2.2"): shown as written.
                {sv: "Ratio", caption: "Ratio", unit: "", decimals: 1, text: true},
                {sv: "MaxAttenuation", caption: "Max attenuation", unit: " dB", decimals: 0},
                {sv: "Attack", caption: "Attack", unit: " ms", decimals: 1},
                {sv: "Hold", caption: "Hold", unit: " ms", decimals: 0},
                {sv: "Release", caption: "Release", unit: " dB/s", decimals: 0}
            ]
            delegate: ParameterNudge {
                objectName: "gate." + modelData.sv.toLowerCase()
                caption: modelData.caption
                poName: screen.blockName
                svName: modelData.sv
                poClass: "Gate"
                svClass: modelData.sv
                ranges: screen.ranges("Gate", modelData.sv)
                unit: modelData.unit
                decimals: modelData.decimals
                showsText: modelData.text === true
            }
        }
    }
    ThresholdLeds {
        objectName: "gate.threshold"
        anchors.top: parameters.bottom
        anchors.topMargin: 4 * Theme.spacing
        poName: screen.blockName
        svName: "ThresholdMeter"
        states: ["Under", "Over"]
    }
}
