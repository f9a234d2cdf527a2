import QtQuick 2.15
import WizardHwlGraphProvider 1.0
import Zq8HwlGraphItem 1.0
import Zq8Settings 1.0
import Zq8TextSV 1.0
import "."
import "components"

// The feedback suppressor's filters while the wizard sets them: its
// instruction picture, where the state has one, over the graph of the
// suppressor the wizard works on.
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
        Rectangle {
            id: plot
            objectName: "wizard.hwlGraph.plot"
            width: parent.width
            height: parent.height - (provider.imageSrc !== "" ? 200 * Theme.s + parent.spacing : 0)
            color: Theme.plotBg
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
            Repeater {
                model: [20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000]
                delegate: Rectangle {
                    x: plot.width * Math.log(modelData / 20) / Math.log(1000)
                    width: 1 * Theme.s
                    height: plot.height
                    color: modelData === 100 || modelData === 1000 || modelData === 10000 ? Theme.gridMajor : Theme.grid
                }
            }
        }
    }
}
