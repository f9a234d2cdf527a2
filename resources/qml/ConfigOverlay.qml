import QtQuick 2.15
import ButtonImageResolver 1.0
import "."
import "components"

// Configuration mode, a layer of the home page: the edits of the chosen
// cell (lengthen or shorten the block, another block type, the crossover
// variant, the output's name) and Apply or Discard of all changes, each
// confirmed. The home page's grids show the working configuration.
Rectangle {
    id: overlay
    objectName: "config.overlay"

    readonly property var cell: page.selectedCell
    readonly property bool editable: cell !== null && cell.colId >= 0
    readonly property bool isBlock: cell !== null && cell.info.name !== undefined
    // The chosen output's row, -1 when the cell is no output.
    readonly property int outputRow: editable && cell.colId === 14 ? cell.row : -1
    // The choices offered for the cell: { text, kind ("type" or "xover"), index, current }; the
    // cell's own type and crossover variant are current: marked, and choosing them changes nothing.
    property var choices: []

    function refreshChoices() {
        var list = []
        if (cell !== null && cell !== undefined && cell.colId >= 0) {
            var types = homeScreenModel.poListCnt(cell.colId, cell.row)
            var currentType = homeScreenModel.currentPoIdx(cell.colId, cell.row)
            for (var i = 0; i < types; ++i)
                list.push({ text: homeScreenModel.getPoName(i), kind: "type", index: i, current: i === currentType })
            if (cell.colId === 8) {
                var offered = homeScreenModel.cfgXoverListCnt(cell.row)
                for (var x = 0; x < (offered.count || 0); ++x) {
                    var variant = homeScreenModel.getCfgXoverInfo(x)
                    list.push({ text: variant.cfgName, kind: "xover", index: x, current: x === offered.curIdx })
                }
            }
        }
        choices = list
        // The new list starts at its first choice: the chosen variant (else the type) stays in view.
        var shown = -1
        for (var c = 0; c < list.length; ++c) {
            if (list[c].current && (shown < 0 || list[c].kind === "xover"))
                shown = c
        }
        if (shown >= 0)
            choiceList.positionViewAtIndex(shown, ListView.Contain)
    }
    function choose(choice) {
        if (choice.current)
            return
        if (choice.kind === "type")
            homeScreenModel.changePO(cell.colId, cell.row, choice.index)
        else
            homeScreenModel.setCrossoverConfig(cell.row, choice.text)
    }
    color: Theme.surface
    radius: Theme.radius
    onCellChanged: refreshChoices()
    onOutputRowChanged: outputName.refused = false

    ButtonImageResolver {
        id: names
    }

    Connections {
        target: homeScreenModel
        function onReadyChanged(ready) {
            if (ready)
                overlay.refreshChoices()
        }
    }

    Column {
        anchors.fill: parent
        anchors.margins: Theme.spacing
        spacing: Theme.spacing

        Row {
            width: parent.width
            spacing: Theme.spacing
            ApplyDiscardBar {
                // Named "config": its buttons are "config.apply" and "config.discard".
                objectName: "config"
                model: homeScreenModel
                dialogs: root
                editing: outputName.edited
                onApplied: page.leaveConfigMode()
                onDiscarded: page.leaveConfigMode()
            }
            PushButton {
                objectName: "config.link"
                text: "Span one more row"
                enabled: overlay.isBlock && overlay.editable
                         && homeScreenModel.linkTest(overlay.cell.colId, overlay.cell.row, 1)
                onClicked: homeScreenModel.link(overlay.cell.colId, overlay.cell.row)
            }
            PushButton {
                objectName: "config.unlink"
                text: "Span one row less"
                enabled: overlay.isBlock && overlay.editable && overlay.cell.span > 1
                onClicked: homeScreenModel.unlink(overlay.cell.colId, overlay.cell.row)
            }
            Text {
                objectName: "config.outputName.label"
                anchors.verticalCenter: parent.verticalCenter
                visible: outputName.visible
                text: "Output name"
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.labelSize
                font.weight: Font.Medium
            }
            // The chosen output's name in the working configuration; an edit is
            // taken when left (a blank name is refused) and renames that output.
            EditEntry {
                id: outputName
                objectName: "config.outputName.input"
                // The output the edit was begun on.
                property int editedRow: -1
                width: 2 * Theme.buttonMinWidth
                visible: overlay.outputRow >= 0
                shown: overlay.outputRow >= 0 ? names.outputName(overlay.cell.info.data) : ""
                onEditedChanged: if (edited) editedRow = overlay.outputRow
                onShownChanged: refused = false
                onTaken: {
                    refused = text.trim() === ""
                    if (!refused)
                        homeScreenModel.setOutputName(editedRow, text)
                }
            }
            Text {
                objectName: "config.state"
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: overlay.cell === null ? "Choose a block or an empty place."
                      : homeScreenModel.enCfgApply ? "Changes pending" : "No changes"
                color: homeScreenModel.enCfgApply ? Theme.warning : Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySize
            }
        }

        ListView {
            id: choiceList
            objectName: "config.choices"
            width: parent.width
            height: Theme.hitSize
            orientation: ListView.Horizontal
            spacing: Theme.spacing
            clip: true
            model: overlay.choices
            delegate: PushButton {
                readonly property bool current: modelData.current
                objectName: "config.choice." + index
                text: modelData.text
                kind: current ? "primary" : "secondary"
                onClicked: overlay.choose(modelData)
            }
        }
        ScrollBar {
            flickable: choiceList
            horizontal: true
        }
    }
}
