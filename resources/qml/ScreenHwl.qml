import QtQuick 2.15
import Zq8HwlGraphItem 1.0
import "."
import "components"

// The feedback suppressor: the notches of its twelve filters and how many
// of them stay fixed.
ScreenFrame {
    id: screen
    objectName: "page.Hwl"
    pageName: "hwl"
    blockCode: "Hwl"

    GraphFrame {
        id: frame
        objectName: "hwl.graphFrame"
        kind: "hwl"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: settings.top
        anchors.bottomMargin: 2 * Theme.spacing

        Zq8HwlGraphItem {
            id: graph
            objectName: "hwl.graph"
            anchors.fill: parent
            poName: screen.blockName
            bandCount: 12
            bandColors: Theme.bandColors.slice(0, 12)
            Component.onCompleted: componentCompleted()
            onWidthChanged: dimensionsChanged()
            onHeightChanged: dimensionsChanged()
        }
    }
    Row {
        id: settings
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        spacing: 3 * Theme.spacing
        ParameterNudge {
            objectName: "hwl.maxfixedfilters"
            caption: "Fixed filters"
            poName: screen.blockName
            svName: "MaxFixedFilters"
            poClass: "Hwl"
            svClass: "MaxFixedFilters"
            ranges: screen.ranges("Hwl", "MaxFixedFilters")
            decimals: 0
        }
    }
}
