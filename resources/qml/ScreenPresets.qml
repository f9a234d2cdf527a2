import QtQuick 2.15
import DevicePresetModel 1.0
import FileSystemModel 1.0
import Zq8Settings 1.0
import Zq8TextSV 1.0
import "."
import "components"
import "components/PasswordPrompt.js" as PasswordPrompt

// The presets: the processor's 100 slots (store, recall, rename, delete,
// save as a file) and the preset files on this computer (transfer into a
// slot, rename, copy, delete). The processor's model is made anew with every
// visit (its own connection and login) while the link is logged in; a
// password the processor refuses there is asked for as the link asks for it.
Item {
    id: page
    objectName: "page.Presets"

    property string screenName: "Presets"
    property int selectedId: 0
    // Counts the changes of the slots' list: the selected slot's state is read from the list's
    // data, whether or not its row is on screen.
    property int slotsRevision: 0
    readonly property int selectedRow: slotsRevision >= 0 && deviceModel && selectedId > 0
                                       ? deviceModel.rowOfPreset(selectedId) : -1
    readonly property string selectedName: slotsRevision >= 0 && selectedRow >= 0
                                           ? deviceModel.nameOfPreset(selectedId) : ""
    // A preset is in the selected slot: what only a preset can do is offered.
    readonly property bool slotUsed: selectedRow >= 0 && selectedName !== "" && selectedName !== "Empty"
    // The user gave up the login of the slots' connection.
    property bool loginGivenUp: false
    property string selectedFile: ""
    property var deviceModel: null

    // A new model reads the slots anew; the old one stays a while, so that a
    // request it has just sent still goes out on its connection.
    function makeDeviceModel() {
        if (deviceModel)
            deviceModel.destroy(5000)
        deviceModel = deviceModelComponent.createObject(page)
    }
    function remember(action) {
        settings.setValue("Data/buttonClicked", action)
    }
    function showBusy(state, message) {
        if (state) {
            root.showBusy(message)
            return
        }
        root.hideBusy()
        if (message !== "")
            root.ask("Presets", message, ["OK"], null)
    }
    // The processor refused the password of the slots' connection: asked for, as the link does.
    function askPassword(model) {
        var text = PasswordPrompt.refusedText(viewLoader.offlineMode, settings.value("Data/CurrentDeviceAddress", ""))
        root.ask("Password", text, ["Cancel", "Connect"],
                 function(index, password) {
                     if (model !== page.deviceModel)
                         return
                     if (index === 1) {
                         model.enterPassword(password)
                         return
                     }
                     model.cancelLogin()
                     page.loginGivenUp = true
                 }, PasswordPrompt.field())
    }
    // Asks for a name, which it needs; proceeds with it once no file has it, else offers
    // the free one. A name no file can have is asked for again with the reason.
    function askFileName(title, text, proposal, proceed) {
        root.ask(title, text, ["Cancel", "OK"], function(index, name) {
            if (index !== 1)
                return
            var refusal = fileModel.nameRefusal(name)
            if (refusal !== "") {
                page.askFileName(title, refusal, name, proceed)
                return
            }
            var free = fileModel.availablePresetName(name)
            if (free === name) {
                proceed(name)
                return
            }
            page.remember("presetExists")
            page.askFileName(title, "A file named \"" + name + "\" exists already.", free, proceed)
        }, { text: proposal, password: false, placeholder: "Name", required: true, lineText: true })
    }

    // The name offered is the loaded preset's, under which a store without a name keeps the settings.
    function store() {
        var text = slotUsed ? "Preset " + selectedId + " \"" + selectedName + "\" is replaced by the current settings."
                            : "The current settings are stored in slot " + selectedId + "."
        var loaded = loadedPresetName.value === "Empty" ? "" : loadedPresetName.value
        root.ask("Store preset", text, ["Cancel", "Store"],
                 function(index, name) {
                     if (index !== 1 || name.trim() === "")
                         return
                     page.remember("store")
                     page.deviceModel.store(String(page.selectedId), name)
                 }, { text: loaded, password: false, placeholder: "Name", required: true, lineText: true })
    }
    function recall() {
        root.ask("Recall preset", "Preset " + selectedId + " \"" + selectedName + "\" replaces the current settings.",
                 ["Cancel", "Recall"], function(index) {
                     if (index !== 1)
                         return
                     page.remember("recall")
                     page.deviceModel.recall(String(page.selectedId), page.selectedName)
                 })
    }
    function rename() {
        root.ask("Rename preset", "A new name for preset " + selectedId + ".", ["Cancel", "Rename"],
                 function(index, name) {
                     if (index !== 1 || name.trim() === "")
                         return
                     page.remember("rename")
                     page.deviceModel.rename(String(page.selectedId), name)
                 }, { text: selectedName, password: false, placeholder: "Name", required: true,
                      lineText: true })
    }
    function deleteSlot() {
        root.askDestructive("Delete preset", "Preset " + selectedId + " \"" + selectedName + "\" will be deleted.",
                 ["Cancel", "Delete"], function(index) {
                     if (index !== 1)
                         return
                     page.remember("delete")
                     // The processor names the slot "Empty" in its name notice (presets.nameChange).
                     page.deviceModel.deletePreset(String(page.selectedId), page.selectedName)
                 })
    }
    function saveAsFile() {
        deviceModel.presetFetch(String(selectedId))
    }
    function transferFile() {
        root.ask("Transfer preset", "The file \"" + selectedFile + "\" is stored in slot " + selectedId + ".",
                 ["Cancel", "Transfer"], function(index) {
                     if (index !== 1)
                         return
                     page.remember("transfer-toDevice")
                     fileModel.transfer(page.selectedFile)
                 })
    }
    function renameFile() {
        askFileName("Rename file", "A new name for \"" + selectedFile + "\".", selectedFile, function(name) {
            page.remember("rename-FileSystem")
            fileModel.rename(page.selectedFile, name)
            page.selectedFile = name
        })
    }
    function copyFile() {
        askFileName("Copy file", "The name of the copy of \"" + selectedFile + "\".",
                    fileModel.availablePresetName(selectedFile), function(name) {
                        page.remember("copy-FileSystem")
                        fileModel.copy(page.selectedFile, name)
                    })
    }
    function deleteFile() {
        root.askDestructive("Delete file", "The file \"" + selectedFile + "\" will be deleted.", ["Cancel", "Delete"],
                 function(index) {
                     if (index !== 1)
                         return
                     page.remember("delete-FileSystem")
                     fileModel.deletePreset(page.selectedFile)
                 })
    }

    Zq8Settings {
        id: settings
    }
    Zq8TextSV {
        objectName: "presets.nameChange"
        poName: "NPO"
        svName: "Node\\Settings\\SV\\PresetNameChange"
        Component.onCompleted: componentCompleted()
        onValueChanged: if (page.deviceModel && value !== "") page.deviceModel.updatePresetName(value)
    }
    Zq8TextSV {
        id: loadedPresetName
        objectName: "presets.loadedName"
        poName: "NPO"
        svName: "Node\\Settings\\SV\\LoadedPresetName"
        Component.onCompleted: componentCompleted()
    }
    Component {
        id: deviceModelComponent
        DevicePresetModel {
            id: presetModel
            onPresetsChanged: page.slotsRevision++
            onBusy: page.showBusy(state, msg)
            onPasswordRequired: page.askPassword(presetModel)
            onPresetAvailable: {
                var name = page.selectedName
                page.askFileName("Save as file", "Preset " + page.selectedId + " is saved on this computer.",
                                 fileModel.availablePresetName(name), function(fileName) {
                                     fileModel.addPresetToFileSystem(fileName, presetData)
                                 })
            }
        }
    }
    FileSystemModel {
        id: fileModel
        onBusy: page.showBusy(busy, msg)
        onPresetAvailable: {
            if (!page.deviceModel)
                return
            page.deviceModel.transfer(String(page.selectedId), page.selectedFile, configData)
        }
        onPresetDeleted: if (page.selectedFile === deleteFile) page.selectedFile = ""
        onIndexOfEditedPreset: if (editedPresetNum >= 0) files.positionViewAtIndex(editedPresetNum, ListView.Contain)
    }

    // The slots are read over a connection of the page's own, once the link is
    // logged in to the processor (a page shown before that reads them then).
    Connections {
        target: root
        function onLinkStateChanged() {
            if (root.linkState === "ready" && !page.deviceModel)
                page.makeDeviceModel()
        }
    }
    Component.onCompleted: {
        if (root.linkState === "ready")
            makeDeviceModel()
        fileModel.populateModel()
    }
    Component.onDestruction: root.hideBusy()

    PageHeader {
        id: header
        objectName: "presets.header"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: "Presets"
        onHome: root.guiSignal("HomeButtonPressed", "")
    }

    Row {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: Theme.spacing
        spacing: 2 * Theme.margin

        // The processor's slots.
        Column {
            width: (parent.width - 2 * Theme.margin) / 2
            height: parent.height
            spacing: Theme.spacing
            Text {
                text: "On the processor"
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
            }
            Rectangle {
                width: parent.width
                height: parent.height - 2 * Theme.hitSize - 3 * Theme.spacing - Theme.captionSize
                color: Theme.surface
                radius: Theme.radius
                ListView {
                    id: slots
                    objectName: "presets.slots"
                    anchors.fill: parent
                    clip: true
                    model: page.deviceModel
                    delegate: Rectangle {
                        objectName: "presets.slot." + ModelPresetId
                        readonly property bool selected: ModelPresetId === page.selectedId
                        width: slots.width
                        height: Theme.listRowHeight
                        color: selected ? Theme.accent : Theme.surfaceHigh
                        border.width: 1 * Theme.s
                        border.color: Theme.divider
                        Text {
                            objectName: "presets.slot." + ModelPresetId + ".name"
                            anchors.fill: parent
                            anchors.leftMargin: Theme.margin
                            verticalAlignment: Text.AlignVCenter
                            text: ModelPresetId + " - " + ModelPresetName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: selected ? Theme.textOnAccent
                                            : ModelPresetName === "Empty" ? Theme.textSecondary : Theme.text
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.labelSize
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: page.selectedId = ModelPresetId
                        }
                    }
                }
                ScrollBar {
                    flickable: slots
                }
                Text {
                    objectName: "presets.slots.loggedOut"
                    anchors.centerIn: parent
                    width: parent.width - 2 * Theme.margin
                    visible: page.loginGivenUp
                    text: "Not logged in to the processor's presets. Open Presets again to enter its password."
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySize
                }
            }
            Flow {
                width: parent.width
                spacing: Theme.spacing
                PushButton {
                    objectName: "presets.store"
                    text: "Store"
                    kind: "primary"
                    enabled: page.selectedRow >= 0
                    onClicked: page.store()
                }
                PushButton {
                    objectName: "presets.recall"
                    text: "Recall"
                    enabled: page.slotUsed
                    onClicked: page.recall()
                }
                PushButton {
                    objectName: "presets.rename"
                    text: "Rename"
                    enabled: page.slotUsed
                    onClicked: page.rename()
                }
                PushButton {
                    objectName: "presets.delete"
                    text: "Delete"
                    kind: "destructive"
                    enabled: page.slotUsed
                    onClicked: page.deleteSlot()
                }
                PushButton {
                    objectName: "presets.save"
                    text: "Save as file"
                    enabled: page.slotUsed
                    onClicked: page.saveAsFile()
                }
            }
        }

        // The files on this computer.
        Column {
            width: (parent.width - 2 * Theme.margin) / 2
            height: parent.height
            spacing: Theme.spacing
            Text {
                text: "On this computer"
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
            }
            Rectangle {
                width: parent.width
                height: parent.height - 2 * Theme.hitSize - 3 * Theme.spacing - Theme.captionSize
                color: Theme.surface
                radius: Theme.radius
                ListView {
                    id: files
                    objectName: "presets.files"
                    anchors.fill: parent
                    clip: true
                    model: fileModel
                    delegate: Rectangle {
                        objectName: "presets.file." + index
                        readonly property bool selected: ModelPresetName === page.selectedFile
                        width: files.width
                        height: Theme.listRowHeight
                        color: selected ? Theme.accent : Theme.surfaceHigh
                        border.width: 1 * Theme.s
                        border.color: Theme.divider
                        Text {
                            objectName: "presets.file." + index + ".name"
                            anchors.fill: parent
                            anchors.leftMargin: Theme.margin
                            verticalAlignment: Text.AlignVCenter
                            text: ModelPresetName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: parent.selected ? Theme.textOnAccent : Theme.text
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.labelSize
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: page.selectedFile = ModelPresetName
                        }
                    }
                }
                ScrollBar {
                    flickable: files
                }
                Text {
                    objectName: "presets.files.empty"
                    anchors.centerIn: parent
                    visible: files.count === 0
                    text: "No preset files. Save a preset as a file."
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySize
                }
            }
            Flow {
                width: parent.width
                spacing: Theme.spacing
                PushButton {
                    objectName: "presets.transfer"
                    text: "Transfer to slot"
                    kind: "primary"
                    enabled: page.selectedFile !== "" && page.selectedId > 0
                    onClicked: page.transferFile()
                }
                PushButton {
                    objectName: "presets.file.rename"
                    text: "Rename"
                    enabled: page.selectedFile !== ""
                    onClicked: page.renameFile()
                }
                PushButton {
                    objectName: "presets.file.copy"
                    text: "Copy"
                    enabled: page.selectedFile !== ""
                    onClicked: page.copyFile()
                }
                PushButton {
                    objectName: "presets.file.delete"
                    text: "Delete"
                    kind: "destructive"
                    enabled: page.selectedFile !== ""
                    onClicked: page.deleteFile()
                }
            }
        }
    }
}
