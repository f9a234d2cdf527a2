import QtQuick 2.15
import WizardListViewProvider 1.0
import Zq8ExclusiveGroup 1.0
import Zq8TextSV 1.0
import "."
import "components"

// A choice of the wizard: one row per answer, the chosen one in the accent;
// a tap writes the answer, Next tells the wizard to go on. In state
// "Inactive = 0" it is the wizard menu, whose rows start a wizard or open
// the wizard's options or the tunings.
WizardPageFrame {
    id: page
    objectName: "wizard.list"
    heading: provider.headingPlaceholder ? "" : provider.heading
    titleFirst: provider.titleFirst
    readonly property bool isMenu: wizardState === "Inactive = 0"
    property int chosen: -1
    showNext: !isMenu
    nextEnabled: chosen >= 0
    exitEndsWizard: !isMenu

    // The menu's rows: what each writes into WizardRunAll and WizardState.
    readonly property var starts: ({
        "RUN ALL WIZARDS": ["Wizards", "StartSetupWizard"],
        "RUN WEX LINK SETUP WIZARD": ["Setup", "StartWexlinkWizard"],
        "RUN SYSTEM SETUP WIZARD": ["Setup", "StartSetupWizard"],
        "RUN AUTOEQ/LEVEL ASSIST WIZARD": ["Setup", "StartAutoEQ"],
        "RUN HWL WIZARD": ["Setup", "StartHwl"]
    })

    function follow() {
        chosen = provider.getIndexOf(provider.svValue)
    }
    function choose(index, text, value) {
        if (!isMenu) {
            provider.svValue = value
            return
        }
        if (text === "WIZARD OPTIONS") {
            options.visible = true
        } else if (text === "MANAGE TUNINGS") {
            if (typeof root !== "undefined")
                root.guiSignal("ManageTunings", "")
        } else if (starts[text] !== undefined) {
            runAll.value = starts[text][0]
            startState.value = starts[text][1]
        }
    }

    onExitClicked: if (isMenu && typeof root !== "undefined") root.guiSignal("HomeButtonPressed", "")

    WizardListViewProvider {
        id: provider
        onSvValueChanged: page.follow()
        onEnumsChanged: page.follow()
    }
    Component.onCompleted: provider.wizardState = page.wizardState

    Zq8TextSV {
        id: runAll
        poName: "NPO"
        svName: page.isMenu ? "Node\\Wizard\\SV\\WizardRunAll" : ""
        Component.onCompleted: componentCompleted()
    }
    Zq8TextSV {
        id: startState
        poName: "NPO"
        svName: page.isMenu ? "Node\\Wizard\\SV\\WizardState" : ""
        Component.onCompleted: componentCompleted()
    }

    ListView {
        id: rows
        objectName: "wizard.rows"
        anchors.fill: parent
        clip: true
        spacing: Theme.spacing / 2
        model: provider
        delegate: Rectangle {
            objectName: "wizard.row." + index
            width: rows.width
            height: Math.max(Theme.listRowHeight, picture.visible ? picture.height + Theme.spacing : 0)
            radius: Theme.radius
            color: index === page.chosen ? Theme.accent : tap.pressed ? Theme.outline : Theme.surfaceHigh
            Text {
                id: label
                anchors.left: parent.left
                anchors.leftMargin: Theme.margin
                anchors.verticalCenter: parent.verticalCenter
                text: listViewElementText
                textFormat: Text.PlainText
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.valueSize
            }
            StackCode {
                anchors.right: parent.right
                anchors.rightMargin: Theme.margin
                anchors.verticalCenter: parent.verticalCenter
                code: listViewElementCrossoverCode
            }
            Image {
                id: picture
                anchors.right: parent.right
                anchors.rightMargin: Theme.margin
                anchors.verticalCenter: parent.verticalCenter
                visible: listViewElementImage !== "" && status === Image.Ready
                source: listViewElementImage.indexOf(":") > 0 ? listViewElementImage : ""
                height: 96 * Theme.s
                width: 170 * Theme.s
                fillMode: Image.PreserveAspectFit
            }
            MouseArea {
                id: tap
                anchors.fill: parent
                onClicked: page.choose(index, listViewElementText, listViewElementValue)
            }
        }
    }
    ScrollBar {
        flickable: rows
    }

    // The wizard's options, over the menu.
    Rectangle {
        id: options
        objectName: "wizard.options"
        anchors.fill: parent
        visible: false
        color: Theme.surface
        radius: Theme.radius
        Column {
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.margins: Theme.margin
            spacing: 2 * Theme.spacing
            Text {
                text: "Wizard options"
                textFormat: Text.PlainText
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.titleSize
                font.bold: true
            }
            Repeater {
                model: [{sv: "SetupAutoNaming", caption: "Setup auto naming"},
                        {sv: "LevelAssistAutoTrim", caption: "Level assist auto trim"}]
                delegate: Row {
                    spacing: 2 * Theme.spacing
                    Text {
                        width: 240 * Theme.s
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.caption
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.labelSize
                        font.weight: Font.Medium
                    }
                    Segmented {
                        objectName: "wizard.options." + modelData.sv
                        width: 2 * Theme.buttonMinWidth
                        poName: options.visible ? "NPO" : ""
                        svName: options.visible ? "Node\\Wizard\\SV\\" + modelData.sv : ""
                        choices: ["On", "Off"]
                    }
                }
            }
            PushButton {
                objectName: "wizard.options.close"
                text: "Close"
                onClicked: options.visible = false
            }
        }
    }
}
