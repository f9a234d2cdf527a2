import QtQuick 2.15
import ".."

// The plot canvas under a graph item: background, grid and the axis labels
// around it, of the graph's kind ("peq": 20 Hz to 22 kHz, +-20 dB;
// "crossover": 16 Hz to 20 kHz, +20 to -60 dB; "geq": the 31 bands, each label
// over the middle of its band's bar, +-12 dB;
// "hwl": 20 Hz to 20 kHz, 0 to -20 dB). The graph item goes into the plot.
Item {
    id: frame

    property string kind: "peq"
    readonly property alias plot: plotArea
    default property alias content: plotArea.data

    readonly property var frequencies: [20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000]
    readonly property var geqBands: ({20: 0, 50: 4, 100: 7, 200: 10, 500: 14, 1000: 17, 2000: 20, 5000: 24,
                                      10000: 27, 20000: 30})
    readonly property var levels: kind === "crossover" ? [20, 0, -20, -40, -60]
                                : kind === "geq" ? [12, 6, 0, -6, -12]
                                : kind === "hwl" ? [0, -5, -10, -15, -20]
                                : [20, 10, 0, -10, -20]
    readonly property real levelTop: levels[0]
    readonly property real levelBottom: levels[levels.length - 1]

    // Where a frequency and a level lie in the plot.
    function xOf(hz) {
        var w = plotArea.width
        if (kind === "crossover")
            return w * Math.log(hz / 16) / Math.LN10 / 3.09691
        if (kind === "geq")
            return w * (geqBands[hz] + 0.5) / 31
        if (kind === "hwl")
            return w * Math.log(hz / 20) / Math.LN10 / 3
        return w * Math.log(hz / 20) / Math.log(1100)
    }
    function yOf(level) {
        return plotArea.height * (levelTop - level) / (levelTop - levelBottom)
    }
    function label(hz) {
        return hz >= 1000 ? (hz / 1000) + "k" : String(hz)
    }

    Rectangle {
        id: plotArea
        objectName: frame.objectName + ".plot"
        anchors.left: parent.left
        anchors.leftMargin: 40 * Theme.s
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20 * Theme.s
        color: Theme.plotBg
        clip: true

        Repeater {
            model: frame.frequencies
            delegate: Rectangle {
                x: frame.xOf(modelData)
                width: 1 * Theme.s
                height: plotArea.height
                color: modelData === 100 || modelData === 1000 || modelData === 10000 ? Theme.gridMajor : Theme.grid
            }
        }
        Repeater {
            model: frame.levels
            delegate: Rectangle {
                y: frame.yOf(modelData)
                width: plotArea.width
                height: 1 * Theme.s
                color: modelData === 0 ? Theme.gridMajor : Theme.grid
            }
        }
    }
    Repeater {
        model: frame.frequencies
        delegate: Text {
            objectName: frame.objectName + ".frequency." + modelData
            x: plotArea.x + frame.xOf(modelData) - width / 2
            y: plotArea.y + plotArea.height + 4 * Theme.s
            text: frame.label(modelData)
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.family: Theme.monoFamily
            font.pixelSize: Theme.captionSize
        }
    }
    Repeater {
        model: frame.levels
        delegate: Text {
            x: plotArea.x - width - 4 * Theme.s
            y: plotArea.y + frame.yOf(modelData) - height / 2
            text: modelData > 0 ? "+" + modelData : modelData
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.family: Theme.monoFamily
            font.pixelSize: Theme.captionSize
        }
    }
}
