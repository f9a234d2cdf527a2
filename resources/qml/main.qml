import QtQuick 2.15
import AppDataStore 1.0
import EditModeCopyPaste 1.0
import HomeScreenModel 1.0
import Zq8Settings 1.0
import Zq8TextSV 1.0
import "."
import "components"

// The window's root: the top bar, the page of the current screen, its help,
// the banner and the busy and modal overlays. The view loader tells it which
// page to show (pageLoadSlot); the pages ask for screens, connections and the
// offline processor through guiSignal. The pages share the home-screen model
// (homeScreenModel), the application data store (appDataStore) and the
// block copy (editModeCopyPaste) made here, and ask through ask() with a
// callback.
Rectangle {
    id: root
    objectName: "main"

    // A command to the view loader: a command word and its payload.
    signal guiSignal(string param, string payload)
    // The button a dialog opened with showDialog was closed with.
    signal dialogChosen(int index)
    // Cancel of the bottom strip.
    signal progressCancelled()

    // The page file and help image of the current screen.
    property string pageFile: ""
    property string helpFile: ""
    // The processor's wizard state, as the wizard screen should show it.
    property string currentWizardState: ""
    // "idle", "connecting", "ready" or "lost".
    property string linkState: "idle"
    property string deviceAddress: ""
    // The offline processor is started by itself once per run only.
    property bool offlineStartDone: false
    // The address of a processor whose connection was lost, for the discovery page's banner.
    property string lostAddress: ""
    // While the link to the offline processor is made again.
    readonly property string offlineRedialText: "The link to the offline processor was lost. Connecting again..."
    // The processor whose firmware the home page has checked in this run.
    property string firmwareCheckedFor: ""
    // The processor reports a preset load or a reconfiguration running.
    property bool deviceBusy: false
    // What to call with the button chosen in the dialog of ask().
    property var dialogCallback: null

    function pageLoadSlot(page, help) {
        pageFile = page
        helpFile = help
        helpOverlay.visible = false
        // Cleared first, so the same page is made anew.
        pageLoader.source = ""
        pageLoader.source = Qt.resolvedUrl(page)
    }
    function onTimeOutError() {
        showBanner("warning", "The processor did not answer in time.")
    }
    function messageFromBackend(message) {
        showBanner("warning", message)
    }

    function showBanner(kind, text) {
        banner.show(kind, text)
    }
    function showDialog(title, text, buttons) {
        dialogCallback = null
        dialog.open(title, text, buttons)
    }
    // The dialog; callback(index, fieldText) gets the button chosen. field
    // ({ text, password, placeholder }) asks for a text as well.
    function ask(title, text, buttons, callback, field) {
        dialogCallback = callback
        dialog.open(title, text, buttons, field, false)
    }
    // As ask(), for what cannot be undone (delete, discard, reset): the
    // confirming button is the destructive one.
    function askDestructive(title, text, buttons, callback) {
        dialogCallback = callback
        dialog.open(title, text, buttons, null, true)
    }
    // A processor picked from the list: the view writes the default password
    // only for an address other than the stored one.
    function connectListed(address) {
        linkState = "connecting"
        viewLoader.connectToListedDevice(address)
    }
    function showBusy(text) {
        busyOverlay.text = text
        busyOverlay.visible = true
    }
    function hideBusy() {
        busyOverlay.visible = false
    }
    // The bottom strip of determinate work ("Applying Changes..." and its percent).
    function showProgress(text, percent, cancellable) {
        progressStrip.show(text, percent, cancellable)
    }
    function hideProgress() {
        progressStrip.visible = false
    }

    width: 1024
    height: 768
    color: Theme.bg

    onGuiSignal: {
        if (param === "ConnectDevice" || param === "EnterPassword" || param === "ConnectOfflineModel")
            linkState = "connecting"
        else if (param === "DisconnectDevice" || param === "DeviceDiscovery")
            linkState = "idle"
    }

    Component.onCompleted: settings.setValue("isConfigMode", "false")

    Zq8Settings {
        id: settings
    }

    HomeScreenModel {
        id: homeScreenModel
        objectName: "main.homeScreenModel"
        onLimiterListChanged: appDataStore.setLimiterList(list)
    }
    // A reconfiguration, from whichever page applied it: busy while it runs,
    // its refusal as a dialog, no answer in time as a banner.
    Connections {
        target: homeScreenModel
        function onReconfigBusyChanged(busy) {
            if (busy)
                root.showBusy(homeScreenModel.busyText !== "" ? homeScreenModel.busyText : "Applying configuration...")
            else
                root.hideBusy()
        }
        function onBusyTextChanged(text) {
            if (homeScreenModel.reconfigBusy && text !== "")
                root.showBusy(text)
        }
        function onReconfigFailed(error) {
            root.hideBusy()
            root.ask("Configuration not applied", error, ["OK"], null)
        }
        function onReconfigTimedOut(message) {
            root.hideBusy()
            root.showBanner("warning", message)
        }
    }
    AppDataStore {
        id: appDataStore
        objectName: "main.appDataStore"
    }
    // A copied block outlives the page it was copied on.
    EditModeCopyPaste {
        id: editModeCopyPaste
        objectName: "main.editModeCopyPaste"
    }

    // The processor's name; its login and loss tell the link's state.
    Zq8TextSV {
        id: deviceName
        objectName: "main.deviceName"
        poName: "NPO"
        svName: "Node\\SV\\DeviceName"
        Component.onCompleted: componentCompleted()
        onOxaNetReady: {
            root.deviceAddress = settings.value("Data/CurrentDeviceAddress", "")
            root.linkState = "ready"
            if (banner.visible && banner.text === root.offlineRedialText)
                banner.visible = false
        }
        onConnectionLost: root.linkState = viewLoader.offlineMode ? "connecting" : "lost"
    }
    Zq8TextSV {
        id: loadedPresetId
        poName: "NPO"
        svName: "Node\\Settings\\SV\\LoadedPresetID"
        Component.onCompleted: componentCompleted()
    }
    Zq8TextSV {
        id: loadedPresetName
        poName: "NPO"
        svName: "Node\\Settings\\SV\\LoadedPresetName"
        Component.onCompleted: componentCompleted()
    }
    Zq8TextSV {
        id: presetIsModified
        poName: "NPO"
        svName: "Node\\Settings\\SV\\PresetIsModified"
        Component.onCompleted: componentCompleted()
    }

    // The processor's wizard opens the wizard screen wherever the user is.
    Zq8TextSV {
        id: wizardState
        objectName: "main.wizardState"
        poName: "NPO"
        svName: "Node\\Wizard\\SV\\WizardState"
        Component.onCompleted: componentCompleted()
        onValueChanged: {
            if (value === "")
                return
            if (value === "Inactive = 0") {
                if (root.pageFile === "ScreenWizard.qml")
                    root.currentWizardState = value
                return
            }
            root.guiSignal("Wizard", "")
            root.currentWizardState = value
        }
    }

    // A lost processor or network: back to the list, which names the processor lost.
    // The offline processor is kept: its link connects again, and the window says so.
    function connectionLost() {
        if (viewLoader.offlineMode) {
            root.linkState = "connecting"
            root.showBanner("warning", root.offlineRedialText)
            return
        }
        if (root.pageFile === "Zq8Discovery.qml" && root.linkState !== "ready")
            return
        root.lostAddress = root.deviceAddress
        root.guiSignal("DeviceDiscovery", "")
    }
    Connections {
        target: typeof remoteConnectionWatchdog === "undefined" ? null : remoteConnectionWatchdog
        ignoreUnknownSignals: true
        function onConnectionLost() { root.connectionLost() }
    }
    Connections {
        target: typeof clientConnectionWatchdog === "undefined" ? null : clientConnectionWatchdog
        ignoreUnknownSignals: true
        function onConnectionLost() { root.connectionLost() }
    }

    Connections {
        target: viewLoader
        function onCloseEventIgnored() {
            root.showBanner("warning", "Please wait until the current operation finishes.")
        }
    }

    TopBar {
        id: topBar
        objectName: "top"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        screensEnabled: root.pageFile !== "" && root.pageFile !== "Zq8Discovery.qml"
        linkState: viewLoader.offlineMode && root.linkState === "ready" ? "offline" : root.linkState
        processorText: {
            if (viewLoader.offlineMode)
                return "OFFLINE - Virtual MORAVEX (" + settings.value("databaseHardwareType", "Standard") + ")"
            return deviceName.value === "" ? root.deviceAddress : root.deviceAddress + " - " + deviceName.value
        }
        presetText: {
            if (root.linkState !== "ready" || loadedPresetId.value === "")
                return ""
            var text = loadedPresetId.value
            if (loadedPresetName.value !== "")
                text += " - " + loadedPresetName.value
            return text
        }
        presetModified: presetText !== "" && presetIsModified.value === "Modified"
        busy: viewLoader.appBusyPreventClose
        hasHelp: root.helpFile !== ""
        canDisconnect: root.linkState !== "idle" || viewLoader.offlineMode
        onHome: root.guiSignal("HomeButtonPressed", "")
        onPresets: root.guiSignal("Presets", "")
        onWizard: root.guiSignal("Wizard", "")
        onUtilities: root.guiSignal("Utilities", "")
        onHelp: helpOverlay.visible = !helpOverlay.visible
        onDisconnect: root.guiSignal("DisconnectDevice", "")
    }

    Item {
        id: pageArea
        objectName: "main.pageArea"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: topBar.bottom
        anchors.bottom: progressStrip.visible ? progressStrip.top : parent.bottom

        // A banner takes its own row above the page, so it covers none of the page's controls.
        Loader {
            id: pageLoader
            objectName: "main.page"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: banner.visible ? banner.bottom : parent.top
            anchors.bottom: parent.bottom
            anchors.margins: Theme.margin
        }

        HelpOverlay {
            id: helpOverlay
            objectName: "help.overlay"
            anchors.fill: parent
            helpFile: root.helpFile
        }

        Banner {
            id: banner
            objectName: "banner"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Theme.margin
        }
    }

    ProgressStrip {
        id: progressStrip
        objectName: "strip"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // The page that showed it listens for cancel (root.progressCancelled).
        onCancel: root.progressCancelled()
    }

    BusyOverlay {
        id: busyOverlay
        objectName: "busy"
        anchors.fill: parent
    }

    ModalOverlay {
        id: dialog
        objectName: "dialog.overlay"
        anchors.fill: parent
        onChosen: {
            var callback = root.dialogCallback
            root.dialogCallback = null
            root.dialogChosen(index)
            if (callback)
                callback(index, dialog.fieldText)
        }
    }
}
