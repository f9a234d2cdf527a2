import QtQuick 2.15
import ButtonImageResolver 1.0
import ConfigDataProvider 1.0
import EditModeCopyPaste 1.0
import ".."

// The frame of every processing screen: a header with the open block's name
// and channel, its on/off toggle, copy and paste of its settings and Home;
// the screen's own content fills the rest.
Item {
    id: frame

    // Prefix of the objectNames of the screen's items ("limiter").
    property string pageName: ""
    // The home grid's code of the block ("LMT"); picks the toggle's state variable.
    property string blockCode: ""
    // The block shown; the one the home screen opened unless a screen says otherwise.
    property string blockName: store ? store.poName() : ""
    // The channel the home screen opened it on; a block of no channel (the analyser) sets it empty.
    property string channelName: store ? store.channelName() : ""
    readonly property string toggleSVName: resolver.toggleSVName(blockCode)
    // What the home screen stored of the open block.
    readonly property alias config: configData
    readonly property var store: typeof appDataStore !== "undefined" ? appDataStore : null
    readonly property var copyPaste: typeof editModeCopyPaste !== "undefined" ? editModeCopyPaste : ownCopyPaste
    readonly property string blockType: configData.value(".type")
    readonly property string className: configData.value("ClassName")
    default property alias content: body.data

    // The ranges of a nudge class as the nudge buttons take them.
    function ranges(poClass, svClass) {
        return store ? store.getJsonArray(poClass, svClass) : "[]"
    }
    function goHome() {
        if (typeof root !== "undefined" && root.guiSignal)
            root.guiSignal("HomeButtonPressed", "")
    }

    ButtonImageResolver { id: resolver }
    ConfigDataProvider { id: configData }
    // Only when the main view keeps none: a copy then lasts as long as the screen.
    EditModeCopyPaste { id: ownCopyPaste }
    Connections {
        target: frame.copyPaste
        function onPasteFailed(error) {
            if (typeof root !== "undefined" && root.showBanner)
                root.showBanner("error", error)
        }
    }

    Rectangle {
        id: header
        objectName: frame.pageName + ".header"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Theme.screenHeaderHeight
        color: Theme.surface
        radius: Theme.radius

        Column {
            id: names
            anchors.left: parent.left
            anchors.leftMargin: Theme.margin
            anchors.verticalCenter: parent.verticalCenter
            Text {
                objectName: frame.pageName + ".name"
                width: Math.min(implicitWidth, 280 * Theme.s)
                text: frame.blockName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.titleSize
                font.bold: true
            }
            Text {
                objectName: frame.pageName + ".channel"
                width: Math.min(implicitWidth, 280 * Theme.s)
                text: frame.channelName
                visible: text !== ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySize
            }
        }
        Row {
            anchors.left: names.right
            anchors.leftMargin: 2 * Theme.margin
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spacing
            SvToggle {
                id: toggle
                objectName: frame.pageName + ".toggle"
                visible: frame.toggleSVName !== "" && frame.blockName !== ""
                poName: visible ? frame.blockName : ""
                svName: visible ? frame.toggleSVName : ""
                text: on ? "On" : "Off"
            }
            PushButton {
                objectName: frame.pageName + ".copy"
                text: "Copy"
                enabled: frame.blockName !== "" && frame.blockType !== ""
                onClicked: frame.copyPaste.copyPO(frame.blockName, frame.blockType, frame.className)
            }
            PushButton {
                objectName: frame.pageName + ".paste"
                text: "Paste"
                enabled: frame.copyPaste.copy && frame.copyPaste.copiedPO() === frame.blockType
                         && frame.copyPaste.copiedPOClassName() === frame.className && frame.blockName !== ""
                onClicked: frame.copyPaste.pastePO(frame.blockName, frame.blockType)
            }
        }
        PushButton {
            objectName: frame.pageName + ".home"
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacing
            anchors.verticalCenter: parent.verticalCenter
            text: "Home"
            onClicked: frame.goHome()
        }
    }

    Item {
        id: body
        objectName: frame.pageName + ".body"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.topMargin: Theme.margin
        anchors.bottom: parent.bottom
    }
}
