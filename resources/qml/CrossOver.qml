import QtQuick 2.15
import CrossoverBandInfoProvider 1.0
import CrossoverGraphItem 1.0
import "."
import "components"

// The crossover: the filled response of every band (the sub in its own
// colour) and the selected band's high-pass and low-pass filters, gain,
// phase and polarity.
ScreenFrame {
    id: screen
    objectName: "page.Crossover"
    pageName: "crossover"
    blockCode: "XOV"

    readonly property int ways: Math.max(1, parseInt(screen.config.value("Attributes/NumBands")) || 1)
    readonly property bool hasSub: (parseInt(screen.config.value("Attributes/NumSubCabinets")) || 0) > 0
    readonly property int bands: Math.min(6, ways + (hasSub ? 1 : 0))
    property int selected: 0
    readonly property bool subSelected: hasSub && selected === bands - 1
    readonly property string prefix: subSelected ? "Sub_" : "Band_" + (selected + 1) + "_"
    readonly property var colors: {
        var list = Theme.bandColors.slice(0, bands)
        if (hasSub)
            list[bands - 1] = Theme.bandColors[5]
        return list
    }
    readonly property var names: {
        var list = []
        for (var band = 1; band <= bands; ++band)
            list.push(bandInfo.getBandName(band))
        return list
    }

    CrossoverBandInfoProvider { id: bandInfo }

    GraphFrame {
        id: frame
        objectName: "crossover.graphFrame"
        kind: "crossover"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: panel.left
        anchors.rightMargin: 2 * Theme.spacing

        CrossoverGraphItem {
            id: graph
            objectName: "crossover.graph"
            anchors.fill: parent
            poName: screen.blockName
            bandCount: screen.bands
            isSubPresent: screen.hasSub
            // Six colours whatever the band count: the graph takes the sub's from index 5.
            bandColors: Theme.bandColors.slice(0, 6)
            currentBandIndex: screen.selected
            Component.onCompleted: componentCompleted()
            onWidthChanged: dimensionsChanged()
            onHeightChanged: dimensionsChanged()
        }
    }

    Flickable {
        id: panel
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 4 * 72 * Theme.s
        contentHeight: controls.height
        clip: true
        Column {
            id: controls
            width: parent.width
            // Close enough that the band's controls fit the 768 px window without scrolling.
            spacing: Theme.spacing
            BandChips {
                objectName: "crossover.band"
                width: parent.width
                count: screen.bands
                names: screen.names
                colors: screen.colors
                selected: screen.selected
                onSelectedChanged: screen.selected = selected
            }
            Repeater {
                model: [{sv: "HPFrequency", svClass: "Frequency", caption: "High pass", unit: " Hz", decimals: 0},
                        {sv: "LPFrequency", svClass: "Frequency", caption: "Low pass", unit: " Hz", decimals: 0},
                        {sv: "Gain", svClass: "Gain", caption: "Gain", unit: " dB", decimals: 1},
                        {sv: "Phase", svClass: "Phase", caption: "Phase", unit: " deg", decimals: 0}]
                delegate: ParameterNudge {
                    objectName: "crossover." + modelData.sv.toLowerCase()
                    caption: modelData.caption
                    poName: screen.blockName
                    svName: screen.prefix + modelData.sv
                    poClass: "Crossover"
                    svClass: modelData.svClass
                    ranges: screen.ranges("Crossover", modelData.svClass)
                    unit: modelData.unit
                    decimals: modelData.decimals
                }
            }
            Repeater {
                model: [{sv: "HPType", caption: "High pass slope"}, {sv: "LPType", caption: "Low pass slope"},
                        {sv: "Polarity", caption: "Polarity"}]
                delegate: Column {
                    spacing: Theme.spacing / 2
                    Text {
                        text: modelData.caption
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.labelSize
                        font.weight: Font.Medium
                    }
                    SvCombo {
                        objectName: "crossover." + modelData.sv.toLowerCase()
                        width: 200 * Theme.s
                        poName: screen.blockName
                        svName: screen.prefix + modelData.sv
                    }
                }
            }
        }
    }
    ScrollBar {
        flickable: panel
    }
}
