import QtQuick 2.15
import "."
import "components"

// The automatic gain control: its target window, gain limits and timing,
// the limiter behind it, and where the signal stands against the limiter's
// threshold.
ScreenFrame {
    id: screen
    objectName: "page.AGC"
    pageName: "agc"
    blockCode: "AGC"

    Grid {
        id: parameters
        columns: 3
        columnSpacing: 3 * Theme.spacing
        rowSpacing: 2 * Theme.spacing
        Repeater {
            model: [
                {sv: "Target", caption: "Target", unit: " dB", decimals: 1, name: "target"},
                {sv: "Window", caption: "Window", unit: " dB", decimals: 1, name: "window"},
                {sv: "Max Gain", caption: "Max gain", unit: " dB", decimals: 1, name: "maxgain"},
                {sv: "Low Threshold", caption: "Low threshold", unit: " dB", decimals: 1, name: "lowthreshold"},
                {sv: "Attack", caption: "Attack", unit: " ms", decimals: 0, name: "attack"},
                {sv: "Release", caption: "Release", unit: " dB/s", decimals: 1, name: "release"},
                {sv: "LimThreshold", caption: "Limiter threshold", unit: " dB", decimals: 1, name: "limthreshold"},
                {sv: "LimAttack", caption: "Limiter attack", unit: " ms", decimals: 1, name: "limattack"},
                {sv: "LimRelease", caption: "Limiter release", unit: " dB/s", decimals: 0, name: "limrelease"}
            ]
            delegate: ParameterNudge {
                objectName: "agc." + modelData.name
                caption: modelData.caption
                poName: screen.blockName
                svName: modelData.sv
                poClass: "AGC"
                svClass: modelData.sv
                ranges: screen.ranges("AGC", modelData.sv)
                unit: modelData.unit
                decimals: modelData.decimals
            }
        }
    }
    ThresholdLeds {
        objectName: "agc.threshold"
        anchors.top: parameters.bottom
        anchors.topMargin: 4 * Theme.spacing
        poName: screen.blockName
        svName: "LimThresholdMeter"
        states: ["Under", "Over"]
    }
}
