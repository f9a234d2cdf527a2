import QtQuick 2.15
import "."
import "components"

// The sub-harmonic synthesiser: how much of each synthesis band is added,
// with the input and synthesis levels of every channel.
ScreenFrame {
    id: screen
    objectName: "page.SubHarmonic"
    pageName: "sub"
    blockCode: "SUB"

    readonly property int channels: Math.max(1, parseInt(screen.config.value("Attributes/NumChans")) || 1)

    Column {
        id: parameters
        spacing: 2 * Theme.spacing
        Repeater {
            model: [
                {sv: "Subharmonics", caption: "Subharmonics", name: "subharmonics"},
                {sv: "Synthesis Level 36-56Hz", caption: "Synthesis Level 36-56Hz", name: "level36to56"},
                {sv: "Synthesis Level 24-36Hz", caption: "Synthesis Level 24-36Hz", name: "level24to36"}
            ]
            delegate: ParameterNudge {
                objectName: "sub." + modelData.name
                caption: modelData.caption
                poName: screen.blockName
                svName: modelData.sv
                poClass: "SubSynth"
                svClass: modelData.sv
                ranges: screen.ranges("SubSynth", modelData.sv)
                unit: "%"
                decimals: 0
            }
        }
    }
    Row {
        anchors.left: parameters.right
        anchors.leftMargin: 6 * Theme.spacing
        height: 300 * Theme.s
        spacing: 4 * Theme.spacing
        Repeater {
            model: screen.channels
            delegate: Row {
                readonly property int channel: index + 1
                spacing: 2 * Theme.spacing
                Repeater {
                    model: [{sv: "InputMeter", caption: "IN"}, {sv: "SynthesisMeter", caption: "SYN"}]
                    delegate: Column {
                        spacing: Theme.spacing / 2
                        LevelMeter {
                            objectName: "sub.meter." + channel + "." + modelData.sv
                            height: 280 * Theme.s
                            barWidth: 16 * Theme.s
                            poName: screen.blockName
                            svName: "Channel_" + channel + "_" + modelData.sv
                            boundaries: [-60, -40, -24, -12, -6, 0]
                            shares: [20, 20, 20, 20, 20]
                            labels: [-40, -24, -12, -6, 0]
                            threshold: -60
                        }
                        Text {
                            text: modelData.caption + (screen.channels > 1 ? " " + channel : "")
                            textFormat: Text.PlainText
                            color: Theme.textSecondary
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.captionSize
                        }
                    }
                }
            }
        }
    }
}
