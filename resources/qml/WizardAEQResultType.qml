import QtQuick 2.15
import ConfigDataProvider 1.0
import Zq8PEQGraphItem 1.0
import Zq8TextSV 1.0
import "."
import "components"

// The automatic EQ's result: the measured response and the target of the
// automatic EQ the wizard measured, with the bands it set, on the EQ
// screens' axes and with a legend of the curves and bands.
WizardPageFrame {
    id: page
    objectName: "wizard.aeqResult"

    readonly property string block: chosen.value
    // The block's band count when it is the block the home screen last opened; else the most an EQ has.
    readonly property int bands: {
        var count = config.value("POName") === block ? parseInt(config.value("Attributes/NumBands")) : NaN
        return isNaN(count) || count < 1 ? 14 : Math.min(14, count)
    }

    ConfigDataProvider { id: config }
    Zq8TextSV {
        id: chosen
        poName: "NPO"
        svName: "Node\\Wizard\\SV\\WizardAutoEqSelect"
        Component.onCompleted: componentCompleted()
    }
    Zq8TextSV {
        id: response
        objectName: "wizard.aeqResult.response"
        poName: page.block
        svName: page.block !== "" ? "Response" : ""
        Component.onCompleted: componentCompleted()
    }
    Zq8TextSV {
        id: target
        objectName: "wizard.aeqResult.target"
        poName: page.block
        svName: page.block !== "" ? "Target" : ""
        Component.onCompleted: componentCompleted()
    }

    GraphFrame {
        id: frame
        objectName: "wizard.aeqResult.frame"
        kind: "peq"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: legend.top
        anchors.bottomMargin: Theme.spacing
        Loader {
            id: graph
            // Made once the block is known: the item binds its bands when completed.
            anchors.fill: parent
            active: page.block !== ""
            sourceComponent: Zq8PEQGraphItem {
                objectName: "wizard.aeqResult.graph"
                poName: page.block
                bandCount: page.bands
                bandColors: Theme.bandColors.slice(0, page.bands)
                showRoomCurve: true
                finalResultantVisible: true
                roomCurveString: response.value
                targetCurveString: target.value
                Component.onCompleted: componentCompleted()
            }
        }
    }
    // The curves' pens are the graph item's own.
    Flow {
        id: legend
        visible: graph.item !== null
        objectName: "wizard.aeqResult.legend"
        anchors.left: parent.left
        anchors.leftMargin: frame.plot.x
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 2 * Theme.spacing
        CurveKey { objectName: "wizard.aeqResult.legend.room"; color: graph.item ? graph.item.roomCurveColor : Theme.text; text: "Measured" }
        CurveKey { objectName: "wizard.aeqResult.legend.target"; color: graph.item ? graph.item.targetCurveColor : Theme.text; text: "Target" }
        CurveKey { objectName: "wizard.aeqResult.legend.result"; color: graph.item ? graph.item.resultCurveColor : Theme.text; text: "Result" }
        CurveKey { objectName: "wizard.aeqResult.legend.eq"; color: Theme.text; text: "EQ" }
        BandChips {
            objectName: "wizard.aeqResult.band"
            width: legend.width
            count: page.bands
            selected: -1
            enabled: false
        }
    }
}
