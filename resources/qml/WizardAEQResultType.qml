import QtQuick 2.15
import ConfigDataProvider 1.0
import Zq8TextSV 1.0
import "."
import "components"

// The automatic EQ's result: the measured response and the target of the
// automatic EQ the wizard measured, with the bands it set.
WizardPageFrame {
    id: page
    objectName: "wizard.aeqResult"

    property var graph: null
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
        onValueChanged: page.makeGraph()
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

    function makeGraph() {
        if (graph || block === "")
            return
        try {
            graph = Qt.createQmlObject('import Zq8PEQGraphItem 1.0; Zq8PEQGraphItem { anchors.fill: parent }',
                                       plot, "WizardAEQResult")
        } catch (error) {
            console.log("No EQ graph: " + error)
            return
        }
        graph.objectName = "wizard.aeqResult.graph"
        graph.poName = block
        graph.bandCount = bands
        graph.bandColors = Theme.bandColors.slice(0, bands)
        graph.showRoomCurve = true
        graph.finalResultantVisible = true
        graph.roomCurveString = Qt.binding(function() { return response.value })
        graph.targetCurveString = Qt.binding(function() { return target.value })
        graph.componentCompleted()
        graph.setTouchPointsVisible(false)
    }

    Rectangle {
        id: plot
        objectName: "wizard.aeqResult.plot"
        anchors.fill: parent
        color: Theme.plotBg
        Repeater {
            model: [20, -10, 0, 10, -20]
            delegate: Rectangle {
                y: plot.height / 2 * (1 - modelData / 20)
                width: plot.width
                height: 1 * Theme.s
                color: modelData === 0 ? Theme.gridMajor : Theme.grid
            }
        }
        Text {
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: Theme.spacing
            text: page.block
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.captionSize
        }
    }
}
