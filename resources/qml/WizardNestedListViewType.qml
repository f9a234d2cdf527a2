import QtQuick 2.15
import WizardBrandListViewModel 1.0
import WizardBrandModelsModel 1.0
import Zq8Settings 1.0
import "."
import "components"

// A loudspeaker or amplifier choice of the wizard: the brands on the left,
// the series and models of the highlighted brand on the right. A tap on a
// model chooses it; "Not listed??" chooses the custom entry. Next waits for
// a choice: a brand alone is none.
WizardPageFrame {
    id: page
    objectName: "wizard.nested"
    heading: brands.heading
    property int brandRow: -1
    property int modelRow: -1
    // The custom entry is chosen (it has no model row).
    property bool customChosen: false
    nextEnabled: modelRow >= 0 || customChosen

    WizardBrandListViewModel {
        id: brands
        onSelectionChanged: {
            page.customChosen = brandIndex < 0
            if (brandIndex < 0) {
                page.brandRow = brandList.count - 1
                models.brand = "Custom"
                page.modelRow = -1
                return
            }
            page.brandRow = brandIndex
            // From the model: the row's delegate may not be made yet.
            models.brand = brands.data(brands.index(brandIndex, 0), Qt.UserRole + 1)
            page.modelRow = seriesModelIndex
        }
    }
    WizardBrandModelsModel { id: models }
    Zq8Settings { id: settings }
    Component.onCompleted: {
        var state = settings.value("Wizard/CurrentState", "")
        brands.wizardState = state
        models.wizardState = state
    }

    Row {
        anchors.fill: parent
        spacing: 2 * Theme.spacing
        ListView {
            id: brandList
            objectName: "wizard.brands"
            width: (parent.width - parent.spacing) / 2
            height: parent.height
            clip: true
            spacing: Theme.spacing / 2
            model: brands
            delegate: Rectangle {
                readonly property string text: listViewElementText
                objectName: "wizard.brand." + index
                width: brandList.width
                height: Theme.listRowHeight
                radius: Theme.radius
                color: index === page.brandRow ? Theme.accent : tapBrand.pressed ? Theme.outline : Theme.surfaceHigh
                Text {
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.margin
                    anchors.verticalCenter: parent.verticalCenter
                    text: listViewElementText
                    textFormat: Text.PlainText
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.valueSize
                }
                MouseArea {
                    id: tapBrand
                    anchors.fill: parent
                    onClicked: {
                        page.brandRow = index
                        page.modelRow = -1
                        page.customChosen = listViewElementText === "Not listed??"
                        models.brand = listViewElementText
                        if (page.customChosen)
                            brands.makeSelection(-1, -1)
                    }
                }
            }
        }
        ListView {
            id: modelList
            objectName: "wizard.models"
            width: (parent.width - parent.spacing) / 2
            height: parent.height
            clip: true
            spacing: Theme.spacing / 2
            model: models
            delegate: Rectangle {
                objectName: "wizard.model." + index
                width: modelList.width
                height: Theme.listRowHeight
                radius: Theme.radius
                color: index === page.modelRow ? Theme.accent : tapModel.pressed ? Theme.outline : Theme.surfaceHigh
                Text {
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.margin
                    anchors.verticalCenter: parent.verticalCenter
                    text: listViewElementText
                    textFormat: Text.PlainText
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.valueSize
                }
                MouseArea {
                    id: tapModel
                    anchors.fill: parent
                    onClicked: {
                        // Shown at once: a choice equal to the processor's present one brings no answer.
                        page.modelRow = index
                        brands.makeSelection(page.brandRow, index)
                    }
                }
            }
        }
    }
}
