import QtQuick 2.15
import DiscoveredDevicesModel 1.0
import Zq8Settings 1.0
import "."
import "components"
import "components/PasswordPrompt.js" as PasswordPrompt

// The processors on the network, a typed address checked before connecting,
// and the offline processor. Unless the setting "Startup/Processor" reads
// "discovery", the offline processor is started once per run as the page
// first opens; afterwards the list stays until the user picks.
Item {
    id: page
    objectName: "page.Discovery"

    property string screenName: "Discovery"
    // The address a connection is being made to (a pick, a check or the password dialog).
    property string pendingAddress: ""
    property bool scanning: false
    property bool nothingFound: false
    property bool checking: false
    readonly property var hardwareTypes: ["Standard", "Dante", "WexLink"]

    function startOffline() {
        settings.setValue("databaseHardwareType", hardwareChoice.currentText)
        if (settings.value("isPresetsdbAvailable", "") === "false") {
            root.guiSignal("StartAndStopOfflineModel", "Standard")
            settings.setValue("isPresetsdbAvailable", "true")
        }
        root.guiSignal("ConnectOfflineModel", hardwareChoice.currentText)
    }
    function pick(address) {
        devices.stopScanning()
        pendingAddress = address
        root.connectListed(address)
    }
    function checkAddress() {
        var address = addressField.text.trim()
        if (address === "")
            return
        pendingAddress = address
        checking = true
        addressField.error = false
        devices.getDeviceDetailsForIP(address)
    }
    function askPassword() {
        devices.waitForPassword()
        // The offline processor's password is its own once a console has set one.
        var offline = viewLoader.offlineMode
        var address = offline ? "127.0.0.1" : pendingAddress
        root.ask("Password", PasswordPrompt.refusedText(offline, address), ["Cancel", "Connect"], function(index, password) {
                     if (index === 1) {
                         root.guiSignal("EnterPassword", address + ":" + password)
                     } else {
                         devices.ignoreDeviceDetailsResponse()
                         root.guiSignal("DisconnectDevice", "")
                         devices.startScanning()
                     }
                 }, PasswordPrompt.field())
    }

    Zq8Settings {
        id: settings
    }

    DiscoveredDevicesModel {
        id: devices
        objectName: "discovery.model"
        onScanningForDevices: {
            page.scanning = true
            page.nothingFound = false
        }
        onNoDeviceFound: {
            page.scanning = false
            page.nothingFound = true
        }
        onRowsInserted: {
            page.scanning = false
            page.nothingFound = false
        }
        onMoravexConfirmed: {
            page.checking = false
            page.pick(page.pendingAddress)
        }
        onInvalidIPForMoravex: {
            page.checking = false
            addressField.error = true
            root.showBanner("warning", "No processor found at " + page.pendingAddress + ".")
            devices.startScanning()
        }
    }

    Connections {
        target: homeScreenModel
        function onIncorrectPassword() {
            page.askPassword()
        }
    }

    Component.onCompleted: {
        settings.setValue("isConfigMode", "false")
        settings.setValue("Data/DelayPOJson", "{}")
        settings.setValue("Data/CloudFirmwareVersion", "0.0.0.0")
        if (typeof firmwareUpdater !== "undefined")
            firmwareUpdater.resetAll()
        var stored = settings.value("databaseHardwareType", "Standard")
        var index = hardwareTypes.indexOf(stored)
        hardwareChoice.currentIndex = index < 0 ? 0 : index
        if (root.lostAddress !== "") {
            root.showBanner("error", "Connection lost: " + root.lostAddress)
            root.lostAddress = ""
        }
        if (!root.offlineStartDone && settings.value("Startup/Processor", "offline") !== "discovery") {
            root.offlineStartDone = true
            startOffline()
            return
        }
        root.offlineStartDone = true
        devices.startScanning()
    }

    Row {
        anchors.fill: parent
        anchors.topMargin: Theme.margin
        spacing: 2 * Theme.margin

        // The processors found.
        Column {
            width: parent.width * 0.6
            height: parent.height
            spacing: Theme.spacing

            Row {
                spacing: Theme.spacing
                height: Theme.hitSize
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Processors"
                    textFormat: Text.PlainText
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.headingSize
                    font.bold: true
                }
                Spinner {
                    objectName: "discovery.spinner"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: page.scanning || page.checking
                }
            }

            Rectangle {
                width: parent.width
                height: parent.height - 3 * Theme.hitSize - 3 * Theme.spacing
                color: Theme.surface
                radius: Theme.radius

                ListView {
                    id: list
                    objectName: "discovery.list"
                    anchors.fill: parent
                    clip: true
                    model: devices
                    delegate: Rectangle {
                        objectName: "discovery.row." + index
                        width: list.width
                        height: Theme.listRowHeight
                        color: rowArea.pressed ? Theme.outline : Theme.surfaceHigh
                        border.width: 1 * Theme.s
                        border.color: Theme.divider

                        Column {
                            anchors.left: parent.left
                            anchors.right: version.left
                            anchors.leftMargin: Theme.margin
                            anchors.verticalCenter: parent.verticalCenter
                            Text {
                                objectName: "discovery.row." + index + ".name"
                                width: parent.width
                                text: instanceName
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Theme.text
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.labelSize
                                font.weight: Font.Medium
                            }
                            Text {
                                objectName: "discovery.row." + index + ".address"
                                text: ipAddress
                                textFormat: Text.PlainText
                                color: Theme.textSecondary
                                font.family: Theme.monoFamily
                                font.pixelSize: Theme.captionSize
                            }
                        }
                        Column {
                            id: version
                            anchors.right: parent.right
                            anchors.rightMargin: Theme.margin
                            anchors.verticalCenter: parent.verticalCenter
                            Text {
                                anchors.right: parent.right
                                text: softwareVersion
                                textFormat: Text.PlainText
                                color: Theme.textSecondary
                                font.family: Theme.monoFamily
                                font.pixelSize: Theme.captionSize
                            }
                            Text {
                                anchors.right: parent.right
                                text: hardwareVersion
                                textFormat: Text.PlainText
                                color: Theme.textSecondary
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.captionSize
                            }
                        }
                        MouseArea {
                            id: rowArea
                            anchors.fill: parent
                            onClicked: page.pick(ipAddress)
                        }
                    }
                }
                ScrollBar {
                    flickable: list
                }

                Column {
                    anchors.centerIn: parent
                    width: parent.width - 2 * Theme.margin
                    spacing: Theme.spacing
                    visible: list.count === 0
                    Text {
                        objectName: "discovery.empty"
                        textFormat: Text.PlainText
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: page.nothingFound ? "No processor found. Check the network or work offline."
                                                : "Searching for processors..."
                        color: Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodySize
                    }
                }
            }

            Text {
                text: "Address"
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
            }
            Row {
                spacing: Theme.spacing
                TextBox {
                    id: addressField
                    objectName: "discovery.address"
                    width: 4 * Theme.buttonMinWidth
                    placeholder: "192.168.1.20"
                    validator: RegularExpressionValidator { regularExpression: /[0-9.]*/ }
                    onAccepted: page.checkAddress()
                }
                PushButton {
                    objectName: "discovery.check"
                    text: "Connect"
                    kind: "primary"
                    enabled: addressField.text.trim() !== "" && !page.checking
                    onClicked: page.checkAddress()
                }
            }
        }

        // The offline processor.
        Rectangle {
            objectName: "discovery.offline"
            width: parent.width * 0.4 - 2 * Theme.margin
            height: offlineContent.implicitHeight + 2 * Theme.margin
            color: Theme.surfaceRaised
            radius: Theme.radius
            border.width: 1 * Theme.s
            border.color: Theme.outline

            Column {
                id: offlineContent
                anchors.fill: parent
                anchors.margins: Theme.margin
                spacing: Theme.margin

                Row {
                    spacing: Theme.spacing
                    StatusDot {
                        anchors.verticalCenter: parent.verticalCenter
                        dotColor: Theme.offline
                    }
                    Text {
                        text: "Work offline"
                        textFormat: Text.PlainText
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.titleSize
                        font.bold: true
                    }
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "A virtual processor on this computer. Presets made here can be sent to a processor later."
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySize
                }
                Text {
                    text: "Hardware"
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.captionSize
                }
                ChoiceRow {
                    id: hardwareChoice
                    objectName: "discovery.hardware"
                    choices: page.hardwareTypes
                }
                PushButton {
                    objectName: "discovery.offline.start"
                    text: "Work offline"
                    kind: "primary"
                    onClicked: {
                        devices.stopScanning()
                        page.startOffline()
                    }
                }
            }
        }
    }
}
