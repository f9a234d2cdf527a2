import QtQuick 2.15
import FwUpdateUploader 1.0
import Zq8Settings 1.0
import Zq8TextSV 1.0
import "."
import "components"

// The utilities: the presets database copied between the processor and the
// offline processor, the processor's firmware, the application's own
// update, the download cache, and (advanced) the validation mode.
Item {
    id: page
    objectName: "page.Utilities"

    property string screenName: "Utilities"
    readonly property var fw: typeof firmwareUpdater !== "undefined" ? firmwareUpdater : null
    readonly property var app: typeof applicationUpdater !== "undefined" ? applicationUpdater : null
    readonly property bool offline: viewLoader.offlineMode
    // "receive" or "send" while a database transfer runs.
    property string transfer: ""
    property string transferText: ""
    property real transferPercent: 0
    property bool showAdvanced: false

    function startTransfer(kind) {
        var receive = kind === "receive"
        var title = receive ? "Copy settings to Virtual MORAVEX" : "Copy settings to the processor"
        var text = receive ? "The presets of the offline processor are replaced by those of this processor."
                           : "The presets of this processor are replaced by those of the offline processor."
        root.ask(title, text, ["Cancel", "Copy"], function(index) {
            if (index !== 1)
                return
            page.transfer = kind
            page.transferText = receive ? "Transferring settings to Virtual MORAVEX..."
                                        : "Transferring settings from Virtual MORAVEX..."
            page.transferPercent = 0
            viewLoader.appBusyPreventClose = true
            root.showProgress(page.transferText, 0, false)
            root.guiSignal(receive ? "ReceiveDB" : "SendDB", "")
        })
    }
    function endTransfer() {
        transfer = ""
        viewLoader.appBusyPreventClose = false
        root.hideProgress()
    }
    function firmwareAction() {
        if (!fw)
            return
        switch (fw.updateState) {
        case 0:
            fw.firmwareVersion = firmwareVersion.value
            fw.checkForUpdate()
            break
        case 2:
            fw.downLoadUpdate()
            break
        case 3:
            root.ask("Update the processor", "Firmware " + fw.latestVersion + " is sent to the processor, which "
                     + "installs it and restarts.", ["Cancel", "Update"], function(index) {
                         if (index !== 1)
                             return
                         fw.isIdle = false
                         uploader.upload(fw.latestVersion)
                     })
            break
        }
    }
    function appAction() {
        if (!app)
            return
        switch (app.updateState) {
        case 0:
            app.checkForUpdate()
            break
        case 2:
            app.downLoadUpdate()
            break
        case 3:
            root.ask("Install update", "The application closes and installs version " + app.latestVersion + ".",
                     ["Cancel", "Install"], function(index) {
                         if (index === 1)
                             app.installUpdate()
                     })
            break
        }
    }
    function actionText(state, readyText) {
        return ["Check for update", "Checking...", "Download", readyText][state] || "Check for update"
    }

    Zq8Settings {
        id: settings
    }
    Zq8TextSV {
        id: firmwareVersion
        objectName: "utilities.firmwareVersion"
        poName: "NPO"
        svName: "Node\\AT\\Software_Version"
        Component.onCompleted: componentCompleted()
        onValueChanged: if (page.fw && value !== "") page.fw.firmwareVersion = value
    }
    Zq8TextSV {
        id: hardwareVersion
        objectName: "utilities.hardwareVersion"
        poName: "NPO"
        svName: "Node\\SV\\HardwareVersion"
        Component.onCompleted: componentCompleted()
    }
    FwUpdateUploader {
        id: uploader
        onUploadDone: {
            page.fw.updateState = 0
            page.fw.isIdle = true
            root.hideProgress()
            root.ask("Firmware sent", "The processor installs the firmware and restarts. Connect to it again once "
                     + "it is back.", ["OK"], null)
        }
        onError: {
            page.fw.isIdle = true
            root.hideProgress()
            root.ask("Firmware update failed", errorString, ["OK"], null)
        }
        onProgressChanged: root.showProgress("Updating firmware...", progress, false)
    }

    Connections {
        target: viewLoader
        function onSyncProgress(progress) {
            if (page.transfer === "")
                return
            page.transferPercent = progress
            root.showProgress(page.transferText, progress, false)
        }
        function onSyncFinished() {
            if (page.transfer === "")
                return
            page.transferPercent = 100
            if (hardwareVersion.value !== "")
                settings.setValue("databaseHardwareType", hardwareVersion.value)
            page.endTransfer()
            root.showBanner("ok", "Settings transferred.")
        }
        function onSyncError(errorString) {
            if (page.transfer === "")
                return
            page.endTransfer()
            root.ask("Transfer failed", errorString, ["OK"], null)
        }
    }
    Connections {
        target: page.fw
        ignoreUnknownSignals: true
        function onProgressChanged(progress) {
            if (page.fw.downloadInProgress)
                root.showProgress("Downloading firmware...", progress, true)
        }
        function onDownloadInProgressChanged(running) {
            if (!running)
                root.hideProgress()
        }
        function onError(errorString) { root.showBanner("error", errorString) }
    }
    Connections {
        target: page.app
        ignoreUnknownSignals: true
        function onProgressChanged(progress) {
            if (page.app.downloadInProgress)
                root.showProgress("Downloading update...", progress, true)
        }
        function onDownloadInProgressChanged(running) {
            if (!running)
                root.hideProgress()
        }
        function onError(errorString) { root.showBanner("error", errorString) }
    }
    Connections {
        target: root
        function onProgressCancelled() {
            if (page.fw && page.fw.downloadInProgress)
                page.fw.cancelDownload()
            if (page.app && page.app.downloadInProgress)
                page.app.cancelDownload()
        }
    }

    Component.onCompleted: {
        // Opened from the home screen's prompt: ready to update.
        if (settings.value("AutoCheckNaviation", "") === "true") {
            settings.setValue("AutoCheckNaviation", "false")
            if (fw && !offline && fw.updateState === 2)
                fw.downLoadUpdate()
        }
    }

    PageHeader {
        id: header
        objectName: "utilities.header"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: "Utilities"
        onHome: root.guiSignal("HomeButtonPressed", "")
    }

    Flickable {
        id: groupView
        objectName: "utilities.groups"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: Theme.spacing
        contentHeight: groups.implicitHeight
        clip: true

        Column {
            id: groups
            width: parent.width
            spacing: Theme.margin

            // The presets database.
            Rectangle {
                objectName: "utilities.transfer"
                width: parent.width
                height: transferContent.implicitHeight + 2 * Theme.margin
                color: Theme.surfaceRaised
                radius: Theme.radius
                Column {
                    id: transferContent
                    anchors.fill: parent
                    anchors.margins: Theme.margin
                    spacing: Theme.spacing
                    Text {
                        text: "Settings transfer"
                        textFormat: Text.PlainText
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.titleSize
                        font.bold: true
                    }
                    Text {
                        objectName: "utilities.transfer.state"
                        textFormat: Text.PlainText
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: page.offline ? "Connect to a processor to copy its settings to or from Virtual MORAVEX."
                                           : "Copy the presets between this processor and Virtual MORAVEX."
                        color: Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodySize
                    }
                    Row {
                        spacing: Theme.spacing
                        PushButton {
                            objectName: "utilities.receive"
                            text: "Copy to Virtual MORAVEX"
                            enabled: !page.offline && page.transfer === ""
                            onClicked: page.startTransfer("receive")
                        }
                        PushButton {
                            objectName: "utilities.send"
                            text: "Copy to processor"
                            enabled: !page.offline && page.transfer === ""
                            onClicked: page.startTransfer("send")
                        }
                    }
                }
            }

            // The processor's firmware.
            Rectangle {
                objectName: "utilities.firmware"
                width: parent.width
                height: firmwareContent.implicitHeight + 2 * Theme.margin
                color: Theme.surfaceRaised
                radius: Theme.radius
                Column {
                    id: firmwareContent
                    anchors.fill: parent
                    anchors.margins: Theme.margin
                    spacing: Theme.spacing
                    Text {
                        text: "Processor firmware"
                        textFormat: Text.PlainText
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.titleSize
                        font.bold: true
                    }
                    Text {
                        objectName: "utilities.firmware.versions"
                        textFormat: Text.PlainText
                        text: page.offline ? "No firmware updates for the offline processor."
                                           : "Installed: " + firmwareVersion.value
                                             + (page.fw && page.fw.latestVersion !== "" ? "    Available: "
                                                                                          + page.fw.latestVersion : "")
                        color: Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodySize
                    }
                    Row {
                        spacing: Theme.spacing
                        PushButton {
                            objectName: "utilities.firmware.action"
                            text: page.fw ? page.actionText(page.fw.updateState, "Update processor") : "Check for update"
                            kind: page.fw && page.fw.updateState === 3 ? "primary" : "secondary"
                            enabled: page.fw !== null && !page.offline && page.fw.updateState !== 1
                                     && !page.fw.downloadInProgress && !uploader.uploadInProgress
                            onClicked: page.firmwareAction()
                        }
                        CheckRow {
                            id: checkOnStart
                            objectName: "utilities.firmware.checkOnStart"
                            text: "Check after connecting"
                            checked: settings.value("Data/checkOnStart", "true") === "true"
                            onToggled: settings.setValue("Data/checkOnStart", checked ? "true" : "false")
                        }
                    }
                }
            }

            // The application.
            Rectangle {
                objectName: "utilities.application"
                width: parent.width
                height: appContent.implicitHeight + 2 * Theme.margin
                color: Theme.surfaceRaised
                radius: Theme.radius
                Column {
                    id: appContent
                    anchors.fill: parent
                    anchors.margins: Theme.margin
                    spacing: Theme.spacing
                    Text {
                        text: "Application"
                        textFormat: Text.PlainText
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.titleSize
                        font.bold: true
                    }
                    Text {
                        objectName: "utilities.application.versions"
                        textFormat: Text.PlainText
                        text: page.app ? "Installed: " + page.app.applicationVersion
                                         + (page.app.latestVersion !== "" ? "    Available: " + page.app.latestVersion : "")
                                       : ""
                        color: Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodySize
                    }
                    Row {
                        spacing: Theme.spacing
                        PushButton {
                            objectName: "utilities.application.action"
                            text: page.app ? page.actionText(page.app.updateState, "Install") : "Check for update"
                            kind: page.app && page.app.updateState === 3 ? "primary" : "secondary"
                            enabled: page.app !== null && page.app.updateState !== 1 && !page.app.downloadInProgress
                            onClicked: page.appAction()
                        }
                        PushButton {
                            objectName: "utilities.clearCache"
                            text: "Clear cache"
                            // Not while either updater checks, downloads or uploads.
                            enabled: (page.app === null || page.app.isIdle) && (page.fw === null || page.fw.isIdle)
                            onClicked: {
                                if (page.app)
                                    page.app.clearCache()
                                if (page.fw)
                                    page.fw.clearCache()
                                root.showBanner("ok", "The download cache is empty.")
                            }
                        }
                    }
                }
            }

            // Advanced.
            Rectangle {
                objectName: "utilities.advanced"
                width: parent.width
                height: advancedContent.implicitHeight + 2 * Theme.margin
                color: Theme.surfaceRaised
                radius: Theme.radius
                Column {
                    id: advancedContent
                    anchors.fill: parent
                    anchors.margins: Theme.margin
                    spacing: Theme.spacing
                    CheckRow {
                        objectName: "utilities.advanced.show"
                        text: "Advanced"
                        checked: page.showAdvanced
                        onToggled: page.showAdvanced = checked
                    }
                    CheckRow {
                        objectName: "utilities.validationMode"
                        visible: page.showAdvanced
                        text: "Validation mode"
                        checked: viewLoader.validationMode
                        onToggled: viewLoader.validationMode = checked
                    }
                }
            }
        }
    }
    ScrollBar {
        flickable: groupView
    }
}
