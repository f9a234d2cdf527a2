import QtQuick 2.15
import Zq8TextSV 1.0
import "."
import "components"

// The real-time analyser: the 31 third-octave levels, read every 50 ms
// while the screen is shown, and the analyser's input gain.
ScreenFrame {
    id: screen
    objectName: "page.RTA"
    pageName: "rta"
    blockCode: "RTA"
    // The analyser belongs to no input or output.
    channelName: ""

    // Levels drawn from the bottom (in dB) to the top.
    readonly property real floorDb: -100
    readonly property real topDb: 0
    property var levels: []
    // Band indexes of the frequency labels.
    readonly property var labels: [[0, "20"], [4, "50"], [7, "100"], [10, "200"], [14, "500"], [17, "1k"],
                                   [20, "2k"], [24, "5k"], [27, "10k"], [30, "20k"]]

    function heightOf(level) {
        return Math.max(0, Math.min(1, (level - floorDb) / (topDb - floorDb)))
    }

    Zq8TextSV {
        id: bands
        objectName: "rta.bands"
        isMeter: true
        poName: screen.blockName
        svName: "AllMeters"
        onValueChanged: {
            if (value === "")
                return
            var parts = value.split(" ")
            var next = []
            for (var i = 0; i < parts.length; ++i)
                next.push(parseFloat(parts[i]))
            screen.levels = next
        }
    }
    // One read outstanding at most: the binding drops a request while one is unanswered.
    Timer {
        objectName: "rta.poll"
        interval: 50
        repeat: true
        running: screen.blockName !== ""
        onTriggered: bands.requestValue()
    }

    ParameterNudge {
        id: gain
        objectName: "rta.gain"
        caption: "Gain"
        poName: screen.blockName
        svName: "Gain"
        poClass: "RTA"
        svClass: "Gain"
        ranges: screen.ranges("RTA", "Gain")
        unit: " dB"
        decimals: 1
    }

    Rectangle {
        id: plot
        objectName: "rta.plot"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: gain.bottom
        anchors.topMargin: 2 * Theme.spacing
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24 * Theme.s
        color: Theme.plotBg

        Repeater {
            model: [0, -18, -40, -60, -80]
            delegate: Item {
                y: plot.height * (1 - screen.heightOf(modelData))
                width: plot.width
                Rectangle {
                    width: parent.width
                    height: 1 * Theme.s
                    color: modelData === 0 ? Theme.gridMajor : Theme.grid
                }
                Text {
                    x: 4 * Theme.s
                    y: 2 * Theme.s
                    text: modelData + " dB"
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.family: Theme.monoFamily
                    font.pixelSize: Theme.captionSize
                }
            }
        }
        Row {
            id: barRow
            anchors.fill: parent
            anchors.leftMargin: 48 * Theme.s
            anchors.rightMargin: Theme.spacing
            spacing: 2 * Theme.s
            readonly property real barWidth: (width - 30 * spacing) / 31
            Repeater {
                model: 31
                delegate: Item {
                    readonly property real level: index < screen.levels.length ? screen.levels[index] : screen.floorDb
                    objectName: "rta.band." + index
                    width: barRow.barWidth
                    height: barRow.height
                    Rectangle {
                        objectName: "rta.band." + index + ".bar"
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: parent.height * screen.heightOf(parent.level)
                        color: parent.level > -6 ? Theme.meterHigh : parent.level >= -18 ? Theme.meterMid
                                                                                        : Theme.meterLow
                    }
                }
            }
        }
        Repeater {
            model: screen.labels
            delegate: Text {
                x: barRow.x + modelData[0] * (barRow.barWidth + barRow.spacing) + barRow.barWidth / 2 - width / 2
                y: plot.height + 4 * Theme.s
                text: modelData[1]
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.family: Theme.monoFamily
                font.pixelSize: Theme.captionSize
            }
        }
    }
}
