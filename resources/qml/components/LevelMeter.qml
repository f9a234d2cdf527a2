import QtQuick 2.15
import Zq8Meter 1.0
import ".."
import "SegmentScale.js" as Scale

// A vertical level bar polled from the processor, growing from the bottom
// in the zone colours (below -18 dB, -18 to -6, above -6) on the segment
// scale of the output meters unless given another. Until the first reading
// the track is hatched and the readout says "-".
LinkAware {
    id: levelMeter

    property alias poName: meter.poName
    property alias svName: meter.svName
    property var boundaries: [-120, -48, -30, 0]
    property var shares: [5.88, 5.88, 88.24]
    property real threshold: -48
    // The levels written beside the bar; each gets a tick, as does every boundary of the scale.
    property var labels: [-48, -30, -18, -6, 0]
    property real barWidth: 12 * Theme.s
    readonly property bool hasReading: meter.meterValue !== ""
    readonly property real position: hasReading ? Math.max(0, Math.min(100, Number(meter.meterValue))) : 0

    backend: meter
    implicitWidth: barWidth + Theme.spacing + 24 * Theme.s
    implicitHeight: 240 * Theme.s

    Zq8Meter {
        id: meter
        rangeBounaryValues: levelMeter.boundaries
        rangeLengthsInPercentage: levelMeter.shares
        cppSignalThreshold: levelMeter.threshold
        rangeColorsInHex: Theme.meterZoneColors
        Component.onCompleted: componentCompleted()
    }

    function toPosition(level) { return Scale.toPosition(boundaries, shares, level) }
    function toLevel(position) { return Scale.toLevel(boundaries, shares, position) }

    Rectangle {
        id: bar
        objectName: levelMeter.objectName + ".bar"
        width: levelMeter.barWidth
        anchors.top: parent.top
        anchors.bottom: readout.top
        anchors.bottomMargin: Theme.spacing / 2
        color: Theme.meterTrack
        clip: true

        // Hatched until the first reading.
        Repeater {
            model: levelMeter.hasReading ? 0 : Math.ceil(bar.height / (6 * Theme.s))
            delegate: Rectangle {
                y: index * 6 * Theme.s
                width: bar.width
                height: 2 * Theme.s
                color: Theme.surfaceHigh
            }
        }
        Repeater {
            // Zones, bottom up: their lower and upper ends in percent of the bar.
            model: [[0, levelMeter.toPosition(-18)], [levelMeter.toPosition(-18), levelMeter.toPosition(-6)],
                    [levelMeter.toPosition(-6), 100]]
            delegate: Rectangle {
                readonly property real zoneTop: Math.min(levelMeter.position, modelData[1])
                visible: levelMeter.position > modelData[0]
                width: bar.width
                y: bar.height * (1 - zoneTop / 100)
                height: bar.height * (zoneTop - modelData[0]) / 100
                color: Theme.meterZoneColors[index]
            }
        }
    }
    Repeater {
        model: levelMeter.boundaries.concat(levelMeter.labels)
        delegate: Rectangle {
            x: bar.width + 1 * Theme.s
            y: bar.height * (1 - levelMeter.toPosition(modelData) / 100)
            width: 4 * Theme.s
            height: 1 * Theme.s
            color: Theme.outline
        }
    }
    Repeater {
        model: levelMeter.labels
        delegate: Text {
            objectName: levelMeter.objectName + ".label." + modelData
            x: bar.width + 6 * Theme.s
            y: bar.height * (1 - levelMeter.toPosition(modelData) / 100) - height / 2
            text: modelData
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.family: Theme.monoFamily
            font.pixelSize: Theme.captionSize
        }
    }
    Text {
        id: readout
        objectName: levelMeter.objectName + ".readout"
        textFormat: Text.PlainText
        anchors.bottom: parent.bottom
        text: !levelMeter.hasReading ? "-" : levelMeter.position <= 0 ? "-inf dB"
                                                                      : levelMeter.toLevel(levelMeter.position).toFixed(1) + " dB"
        color: Theme.textSecondary
        font.family: Theme.monoFamily
        font.pixelSize: Theme.captionSize
    }
}
