import QtQuick 2.15
import "."
import "components"

// Where to plug in: what the wizard names for each XLR input and output.
WizardPageFrame {
    id: page
    objectName: "wizard.connections"

    Grid {
        columns: 2
        columnSpacing: 6 * Theme.spacing
        rowSpacing: 2 * Theme.spacing
        flow: Grid.TopToBottom
        rows: 6
        Repeater {
            model: ["Input1", "Input2", "Input3", "Output1", "Output2", "Output3", "Output4", "Output5", "Output6"]
            delegate: SvLabel {
                objectName: "wizard.connections." + modelData
                width: 360 * Theme.s
                caption: modelData.replace(/(\d)$/, " $1")
                poName: "NPO"
                svName: "Node\\Wizard\\SV\\WizardXlr" + modelData + "Name"
            }
        }
    }
}
