import QtQuick 2.15
import ".."

// The bar above every page: the main screens, the processor, its loaded
// preset, the busy spinner, the page's help and Disconnect.
Rectangle {
    id: bar

    // The screens' buttons are off on the discovery screen.
    property bool screensEnabled: true
    property alias linkState: chip.linkState
    property alias processorText: chip.processorText
    property string presetText: ""
    // The loaded preset differs from its stored settings: a "*" after its name, never elided with it.
    property bool presetModified: false
    property bool busy: false
    property bool hasHelp: false
    property bool canDisconnect: false

    signal home()
    signal presets()
    signal wizard()
    signal utilities()
    signal help()
    signal disconnect()

    implicitHeight: Theme.topBarHeight
    color: Theme.surface

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1 * Theme.s
        color: Theme.divider
    }

    Row {
        id: screens
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacing
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacing

        PushButton { objectName: "top.home"; text: "Home"; enabled: bar.screensEnabled; onClicked: bar.home() }
        PushButton { objectName: "top.presets"; text: "Presets"; enabled: bar.screensEnabled; onClicked: bar.presets() }
        PushButton { objectName: "top.wizard"; text: "Wizard"; enabled: bar.screensEnabled; onClicked: bar.wizard() }
        PushButton {
            objectName: "top.utilities"
            text: "Utilities"
            enabled: bar.screensEnabled
            onClicked: bar.utilities()
        }
    }

    // The processor over its loaded preset, in the room between the screens' buttons and the
    // tools: stacked, both show whole at the window's 1024 px, which side by side they would not.
    Column {
        id: status
        anchors.left: screens.right
        anchors.leftMargin: 2 * Theme.spacing
        anchors.right: tools.left
        anchors.rightMargin: Theme.spacing
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2 * Theme.s

        ProcessorChip {
            id: chip
            objectName: "top.chip"
            height: 22 * Theme.s
            width: Math.min(implicitWidth, status.width)
        }
        // The mark follows the name's last drawn character, elided or not.
        Item {
            visible: bar.presetText !== ""
            width: Math.min(preset.implicitWidth + modifiedMark.width, status.width)
            height: preset.height
            Text {
                id: preset
                objectName: "top.preset"
                width: Math.min(implicitWidth, status.width - modifiedMark.width)
                leftPadding: Theme.spacing
                text: bar.presetText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.text
                font: modifiedMark.font
            }
            Text {
                id: modifiedMark
                objectName: "top.preset.modified"
                x: preset.leftPadding + Math.min(preset.contentWidth, preset.width - preset.leftPadding)
                visible: bar.presetModified
                width: visible ? implicitWidth : 0
                text: " *"
                textFormat: Text.PlainText
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.labelSize
                font.bold: true
            }
        }
    }

    Row {
        id: tools
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacing
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacing

        Spinner {
            objectName: "top.spinner"
            anchors.verticalCenter: parent.verticalCenter
            visible: bar.busy
        }
        PushButton {
            objectName: "top.help"
            text: "Help"
            implicitWidth: Theme.buttonMinWidth * 0.75
            visible: bar.hasHelp
            onClicked: bar.help()
        }
        PushButton {
            objectName: "top.disconnect"
            text: "Disconnect"
            kind: "destructive"
            enabled: bar.canDisconnect
            onClicked: bar.disconnect()
        }
    }
}
