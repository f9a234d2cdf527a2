import QtQuick 2.15
import "."
import "components"

// The levels of the six outputs, each with the LED of the limiter that
// feeds it; the output opened from the home screen is outlined.
ScreenFrame {
    id: screen
    objectName: "page.ScreenOutputMeters"
    pageName: "outputMeters"

    // The processor's meters of the outputs.
    readonly property string meterBlock: "OutputMeters"

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 3 * Theme.spacing
        Repeater {
            model: 6
            delegate: Rectangle {
                readonly property int output: index + 1
                readonly property string limiter: screen.store ? screen.store.getLimiterAt(index) : ""
                readonly property string name: {
                    var stored = screen.store ? screen.store.getOutputName(String(output)) : ""
                    return stored !== "" ? stored : "Output " + output
                }
                objectName: "outputMeters.output." + output
                width: 120 * Theme.s
                height: 420 * Theme.s
                radius: Theme.radius
                color: Theme.surface
                border.width: screen.blockName === "Output" + output ? 2 * Theme.s : 0
                border.color: Theme.accent

                Text {
                    id: title
                    anchors.top: parent.top
                    anchors.topMargin: Theme.spacing
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: parent.width - 2 * Theme.spacing
                    horizontalAlignment: Text.AlignHCenter
                    text: parent.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.labelSize
                    font.weight: Font.Medium
                }
                LevelMeter {
                    objectName: "outputMeters.meter." + output
                    anchors.top: title.bottom
                    anchors.topMargin: Theme.spacing
                    anchors.horizontalCenter: parent.horizontalCenter
                    height: 300 * Theme.s
                    barWidth: 16 * Theme.s
                    poName: screen.meterBlock
                    svName: "Channel_" + output + "_Level"
                }
                ReductionLed {
                    objectName: "outputMeters.limiter." + output
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: Theme.spacing
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: parent.limiter !== ""
                    poName: parent.limiter
                    svName: parent.limiter !== "" ? "GainReductionMeter" : ""
                }
            }
        }
    }
}
