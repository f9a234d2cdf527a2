import QtQuick 2.15
import BrandListModel 1.0
import TuningFileListModel 1.0
import "."
import "components"

// The speaker tunings on the processor against those on this computer, one
// row per brand and series: add, remove or update each, apply or cancel the
// choices, fetch new tunings from the cloud, filter by brand. Leaving the
// page drops choices not applied.
Item {
    id: page
    objectName: "page.ManageTunings"

    property string screenName: "ManageTunings"
    property string selectedBrand: "Show All"

    function busy(text) {
        root.showBusy(text)
    }
    function leave() {
        root.guiSignal("Wizard", "")
    }

    TuningFileListModel {
        id: tunings
        objectName: "tunings.model"
        onProgressMessage: root.showBusy(message)
        onInitialized: {
            root.hideBusy()
            if (success) {
                parseAndSetEnableApplyCancel()
            } else {
                root.ask("Manage tunings", "Operation failed.", ["OK"], function() { page.leave() })
            }
        }
        onModelReset: root.hideBusy()
        onError: {
            root.hideBusy()
            root.showBanner("error", errorString)
        }
        onBrandList: brands.onBrandList(brandList)
    }
    BrandListModel {
        id: brands
    }

    Component.onCompleted: {
        busy("Initializing...")
        tunings.initializeModel()
    }
    Component.onDestruction: {
        root.hideBusy()
        tunings.discardChanges()
    }

    PageHeader {
        id: header
        objectName: "tunings.header"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: "Manage tunings"
        showHome: false

        PushButton {
            objectName: "tunings.reset"
            visible: viewLoader.validationMode
            text: "Reset"
            kind: "destructive"
            onClicked: root.askDestructive("Reset tunings", "The processor's tunings are reset.", ["Cancel", "Reset"],
                                           function(index) {
                                               if (index !== 1)
                                                   return
                                               page.busy("Resetting...")
                                               tunings.resetTunings()
                                           })
        }
        PushButton {
            objectName: "tunings.cloud"
            text: "Update from Cloud"
            onClicked: {
                page.busy("Updating from Cloud...")
                tunings.updateFromCloud()
            }
        }
        PushButton {
            objectName: "tunings.cancel"
            text: "Cancel"
            enabled: tunings.enableApplyCancel
            onClicked: root.askDestructive("Cancel changes", "The choices made here are dropped.", ["Back", "Drop"],
                                           function(index) {
                                               if (index === 1)
                                                   tunings.discardChanges()
                                           })
        }
        PushButton {
            objectName: "tunings.apply"
            text: "Apply"
            kind: "primary"
            enabled: tunings.enableApplyCancel
            onClicked: root.ask("Apply changes", "The chosen tunings are added to, removed from or updated on the "
                                + "processor.", ["Cancel", "Apply"], function(index) {
                                    if (index !== 1)
                                        return
                                    page.busy("Applying Changes...")
                                    tunings.applyChanges()
                                })
        }
        PushButton {
            objectName: "tunings.back"
            text: "Back"
            onClicked: page.leave()
        }
    }

    Row {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: Theme.spacing
        spacing: Theme.margin

        // The brands.
        Rectangle {
            width: 2 * Theme.buttonMinWidth
            height: parent.height
            color: Theme.surface
            radius: Theme.radius
            ListView {
                id: brandList
                objectName: "tunings.brands"
                anchors.fill: parent
                clip: true
                model: brands
                delegate: Rectangle {
                    objectName: "tunings.brand." + index
                    width: brandList.width
                    height: Theme.listRowHeight
                    color: display === page.selectedBrand ? Theme.accent : Theme.surfaceHigh
                    border.width: 1 * Theme.s
                    border.color: Theme.divider
                    Text {
                        anchors.fill: parent
                        anchors.leftMargin: Theme.margin
                        verticalAlignment: Text.AlignVCenter
                        text: display
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.labelSize
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            page.selectedBrand = display
                            page.busy("Filtering...")
                            tunings.filterBy(display)
                        }
                    }
                }
            }
            ScrollBar {
                flickable: brandList
            }
        }

        // The tunings by brand and series.
        Rectangle {
            width: parent.width - 2 * Theme.buttonMinWidth - Theme.margin
            height: parent.height
            color: Theme.surface
            radius: Theme.radius
            ListView {
                id: rows
                objectName: "tunings.list"
                anchors.fill: parent
                clip: true
                model: tunings
                delegate: Rectangle {
                    id: tuningRow
                    objectName: "tunings.row." + index
                    width: rows.width
                    height: filterRole ? Theme.listRowHeight : 0
                    visible: filterRole
                    color: Theme.surfaceRaised
                    border.width: 1 * Theme.s
                    border.color: Theme.divider

                    Column {
                        anchors.left: parent.left
                        anchors.leftMargin: Theme.margin
                        anchors.right: buttons.left
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            objectName: tuningRow.objectName + ".name"
                            width: parent.width
                            text: brandSeriesRole
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.text
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.labelSize
                            font.weight: Font.Medium
                        }
                        Text {
                            objectName: tuningRow.objectName + ".state"
                            width: parent.width
                            text: typeRole + "  \u00b7  " + stateRole + "  \u00b7  " + actionRole
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: stateRole === "Loaded" ? Theme.ok : stateRole === "Has Update" ? Theme.warning
                                                                                                  : Theme.textSecondary
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.captionSize
                        }
                    }
                    Row {
                        id: buttons
                        anchors.right: parent.right
                        anchors.rightMargin: Theme.spacing
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: Theme.spacing
                        PushButton {
                            objectName: tuningRow.objectName + ".update"
                            visible: updateRole !== ""
                            text: updateRole
                            kind: actionRole === "Will Update" ? "primary" : "secondary"
                            onClicked: actionRole = actionRole === "Will Update" ? "No Change" : "Will Update"
                        }
                        PushButton {
                            objectName: tuningRow.objectName + ".addRemove"
                            readonly property bool pressedIn: actionRole === "Will Add" || actionRole === "Will Remove"
                            text: addRemoveRole
                            kind: pressedIn ? "primary" : "secondary"
                            onClicked: actionRole = pressedIn ? "No Change"
                                                              : (addRemoveRole === "Add" ? "Will Add" : "Will Remove")
                        }
                    }
                }
            }
            ScrollBar {
                flickable: rows
            }
            Text {
                objectName: "tunings.empty"
                anchors.centerIn: parent
                visible: rows.count === 0
                text: "No tunings listed."
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySize
            }
        }
    }
}
