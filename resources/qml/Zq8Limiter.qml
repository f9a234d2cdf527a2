import QtQuick 2.15
import "."
import "components"

// The limiter: its threshold, knee, timing and overshoot, and where the
// signal stands against the threshold.
ScreenFrame {
    id: screen
    objectName: "page.Limiter"
    pageName: "limiter"
    blockCode: "LMT"

    Grid {
        id: parameters
        columns: 3
        columnSpacing: 3 * Theme.spacing
        rowSpacing: 2 * Theme.spacing
        Repeater {
            model: [
                {sv: "Threshold", caption: "Threshold", unit: " dB", decimals: 1},
                {sv: "OverEasy", caption: "OverEasy", unit: "", decimals: 0},
                {sv: "OvershootDb", caption: "Overshoot", unit: " dB", decimals: 1},
                {sv: "Attack", caption: "Attack", unit: " ms", decimals: 1},
                {sv: "Hold", caption: "Hold", unit: " ms", decimals: 0},
                {sv: "Release", caption: "Release", unit: " dB/s", decimals: 0}
            ]
            delegate: ParameterNudge {
                objectName: "limiter." + modelData.sv.toLowerCase()
                caption: modelData.caption
                poName: screen.blockName
                svName: modelData.sv
                poClass: "Limiter"
                svClass: modelData.sv
                ranges: screen.ranges("Limiter", modelData.sv)
                unit: modelData.unit
                decimals: modelData.decimals
            }
        }
    }
    ThresholdLeds {
        objectName: "limiter.threshold"
        anchors.top: parameters.bottom
        anchors.topMargin: 4 * Theme.spacing
        poName: screen.blockName
        svName: "ThresholdMeter"
        states: ["Knee", "Over"]
    }
}
