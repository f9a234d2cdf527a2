import QtQuick 2.15
import "."
import "components"

// The compressor: threshold, ratio, knee, make-up gain and timing, and
// where the signal stands against the threshold.
ScreenFrame {
    id: screen
    objectName: "page.Compressor"
    pageName: "compressor"
    blockCode: "CMP"

    Grid {
        id: parameters
        columns: 3
        columnSpacing: 3 * Theme.spacing
        rowSpacing: 2 * Theme.spacing
        Repeater {
            model: [
                {sv: "Threshold", caption: "Threshold", unit: " dB", decimals: 1},
                {sv: "Ratio", caption: "Ratio", unit: ":1", decimals: 1},
                {sv: "OverEasy", caption: "OverEasy", unit: "", decimals: 0},
                {sv: "Gain", caption: "Gain", unit: " dB", decimals: 1},
                {sv: "Attack", caption: "Attack", unit: " ms", decimals: 1},
                {sv: "Hold", caption: "Hold", unit: " ms", decimals: 0},
                {sv: "Release", caption: "Release", unit: " dB/s", decimals: 0}
            ]
            delegate: ParameterNudge {
                objectName: "compressor." + modelData.sv.toLowerCase()
                caption: modelData.caption
                poName: screen.blockName
                svName: modelData.sv
                poClass: "Compressor"
                svClass: modelData.sv
                ranges: screen.ranges("Compressor", modelData.sv)
                unit: modelData.unit
                decimals: modelData.decimals
            }
        }
    }
    ThresholdLeds {
        objectName: "compressor.threshold"
        anchors.top: parameters.bottom
        anchors.topMargin: 4 * Theme.spacing
        poName: screen.blockName
        svName: "ThresholdMeter"
        states: ["Knee", "Over"]
    }
}
