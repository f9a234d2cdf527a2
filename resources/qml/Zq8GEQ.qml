import QtQuick 2.15
import Zq8GEQGraphItem 1.0
import "."
import "components"

// The graphic EQ: its 31 bands as columns; a stroke across the graph sets
// the bands it passes to the height of the finger. The band last touched
// can be stepped below.
ScreenFrame {
    id: screen
    objectName: "page.GEQ"
    pageName: "geq"
    blockCode: "GEQ"

    readonly property var bandNames: ["20 Hz", "25 Hz", "31.5 Hz", "40 Hz", "50 Hz", "63 Hz", "80 Hz", "100 Hz",
                                      "125 Hz", "160 Hz", "200 Hz", "250 Hz", "315 Hz", "400 Hz", "500 Hz",
                                      "630 Hz", "800 Hz", "1.0 kHz", "1.25 kHz", "1.6 kHz", "2.0 kHz", "2.5 kHz",
                                      "3.15 kHz", "4.0 kHz", "5.0 kHz", "6.3 kHz", "8.0 kHz", "10.0 kHz",
                                      "12.5 kHz", "16.0 kHz", "20.0 kHz"]
    property int selected: 17

    GraphFrame {
        id: frame
        objectName: "geq.graphFrame"
        kind: "geq"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: bandPanel.top
        anchors.bottomMargin: 2 * Theme.spacing

        Zq8GEQGraphItem {
            id: graph
            objectName: "geq.graph"
            anchors.fill: parent
            poName: screen.blockName
            currentBandIndex: screen.selected
            Component.onCompleted: componentCompleted()
            onWidthChanged: dimensionsChanged()
            onHeightChanged: dimensionsChanged()
        }
        MouseArea {
            id: stroke
            objectName: "geq.stroke"
            anchors.fill: parent
            property int previousX: 0
            function bandAt(x) {
                return Math.max(0, Math.min(30, Math.round(x * 32 / width) - 1))
            }
            onPressed: {
                previousX = 0
                screen.selected = bandAt(mouse.x)
                graph.reDrawBands(previousX, Math.round(mouse.x), Math.round(mouse.y))
                previousX = Math.round(mouse.x)
            }
            onPositionChanged: {
                graph.reDrawBands(previousX, Math.round(mouse.x), Math.round(mouse.y))
                previousX = Math.round(mouse.x)
                screen.selected = bandAt(mouse.x)
            }
        }
    }
    Row {
        id: bandPanel
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        spacing: 2 * Theme.spacing
        ParameterNudge {
            objectName: "geq.gain"
            caption: screen.bandNames[screen.selected]
            poName: screen.blockName
            svName: screen.bandNames[screen.selected]
            poClass: "EQ"
            svClass: "Gain"
            ranges: screen.ranges("EQ", "Gain")
            unit: " dB"
            decimals: 1
        }
    }
}
