import QtQuick 2.15
import Zq8GEQGraphItem 1.0
import "."
import "components"

// The graphic EQ: its 31 bands as columns, each with a knob on its bar. In
// knob mode a knob dragged up or down sets its band; in draw mode a stroke
// across the graph sets the bands it passes to the height of the finger.
// The band last touched can be stepped below.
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
    property bool drawMode: false
    // The knobs' places as the graph last drew them.
    property var points: []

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
            onRepainted: screen.points = controlPoints
        }
        // One knob per band on the top of its bar: 20 drawn, a column wide
        // and 44 high to hit (31 columns leave no room for 44 wide).
        Repeater {
            model: screen.bandNames.length
            delegate: Item {
                id: knob
                readonly property real step: graph.width / screen.bandNames.length
                readonly property var point: index < screen.points.length ? screen.points[index] : null
                property bool dragging: false
                // The finger's row while dragged.
                property real dragY: 0
                objectName: "geq.knob." + index
                width: step
                height: Theme.hitSize
                // The points lie on 32 columns, the bars on 31: the knob goes on its bar's centre.
                x: (point ? point.x * 32 / 31 : index * step)
                y: (dragging ? dragY : point ? graph.height / 2 - point.y : graph.height / 2) - height / 2
                z: index === screen.selected ? 2 : 1
                Rectangle {
                    anchors.centerIn: parent
                    width: 20 * Theme.s + (index === screen.selected ? 4 * Theme.s : 0)
                    height: width
                    radius: width / 2
                    color: Theme.text
                    border.width: index === screen.selected ? 2 * Theme.s : 0
                    border.color: Theme.accent
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: !screen.drawMode
                    property real grab
                    onPressed: {
                        screen.selected = index
                        knob.dragY = knob.y + knob.height / 2
                        knob.dragging = true
                        grab = mouse.y
                    }
                    onPositionChanged: {
                        knob.dragY = Math.max(0, Math.min(graph.height, knob.dragY + mouse.y - grab))
                        graph.setControlPoint(index, Math.round(knob.x + knob.width / 2), Math.round(knob.dragY))
                    }
                    onReleased: knob.dragging = false
                    onCanceled: knob.dragging = false
                }
            }
        }
        MouseArea {
            id: stroke
            objectName: "geq.stroke"
            anchors.fill: parent
            z: 3
            enabled: screen.drawMode
            property int previousX: 0
            // The band whose bar the stroke is over, as the graph sets it.
            function bandAt(x) {
                return Math.max(0, Math.min(30, Math.floor(x * 31 / width)))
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
        Row {
            objectName: "geq.mode"
            anchors.verticalCenter: parent.verticalCenter
            PushButton {
                objectName: "geq.mode.knobs"
                text: "Knobs"
                kind: screen.drawMode ? "secondary" : "primary"
                onClicked: screen.drawMode = false
            }
            PushButton {
                objectName: "geq.mode.draw"
                text: "Draw"
                kind: screen.drawMode ? "primary" : "secondary"
                onClicked: screen.drawMode = true
            }
        }
    }
}
