import QtQuick 2.15
import WizardHwlGraphProvider 1.0
import Zq8HwlGraphItem 1.0
import Zq8Settings 1.0
import Zq8TextSV 1.0
import "."
import "components"

// The feedback suppressor's filters while the wizard sets them: its
// instruction picture, where the state has one, over the graph of the
// suppressor the wizard works on, on the suppressor screen's axes, and a
// legend of the filters' colours.
WizardPageFrame {
    id: page
    objectName: "wizard.hwlGraph"

    WizardHwlGraphProvider { id: provider }
    Zq8Settings { id: settings }
    // The suppressor the wizard works on.
    Zq8TextSV {
        id: chosen
        poName: "NPO"
        svName: "Node\\Wizard\\SV\\WizardHwlSelect"
        Component.onCompleted: componentCompleted()
    }
    Component.onCompleted: provider.wizardState = settings.value("Wizard/CurrentState", "")

    Column {
        anchors.fill: parent
        spacing: 2 * Theme.spacing
        Image {
            objectName: "wizard.hwlGraph.image"
            visible: provider.imageSrc !== ""
            source: provider.imageSrc
            width: Math.min(480 * Theme.s, implicitWidth)
            height: visible ? Math.min(200 * Theme.s, implicitHeight) : 0
            fillMode: Image.PreserveAspectFit
        }
        GraphFrame {
            id: frame
            objectName: "wizard.hwlGraph.frame"
            kind: "hwl"
            width: parent.width
            height: parent.height - (provider.imageSrc !== "" ? 200 * Theme.s + parent.spacing : 0)
                    - legend.height - parent.spacing
            Loader {
                // Made once the suppressor's name is known: the item binds its object when completed.
                anchors.fill: parent
                active: chosen.value !== ""
                sourceComponent: Zq8HwlGraphItem {
                    objectName: "wizard.hwlGraph.graph"
                    poName: chosen.value
                    bandCount: 12
                    bandColors: Theme.bandColors.slice(0, 12)
                    Component.onCompleted: componentCompleted()
                    onWidthChanged: dimensionsChanged()
                    onHeightChanged: dimensionsChanged()
                }
            }
        }
        // Which colour is which filter.
        Row {
            id: legend
            objectName: "wizard.hwlGraph.legend"
            x: frame.plot.x
            spacing: 2 * Theme.spacing
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Filters"
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
            }
            BandChips {
                objectName: "wizard.hwlGraph.band"
                width: frame.width - frame.plot.x - x
                count: 12
                selected: -1
                enabled: false
            }
        }
    }
}
