import QtQuick 2.15
import ConfigDataProvider 1.0
import Zq8PEQGraphItem 1.0
import Zq8TextSV 1.0
import "."
import "components"

// The automatic EQ's result: the measured response and the target of the
// automatic EQ the wizard measured, with the bands it set.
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
        Loader {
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
