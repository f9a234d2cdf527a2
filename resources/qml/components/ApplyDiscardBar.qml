import QtQuick 2.15
import ".."

// Apply and Discard of the configuration edits of the home-screen model
// (model), each confirmed through the window's dialog (dialogs: the root,
// with ask() and askDestructive()). applying stays set from a confirmed
// Apply until the processor takes the configuration (or a new one arrives
// after it) or the apply fails. editing: a field of the page holds an edit
// it has not taken yet, which the press on Apply takes first (a change too).
Row {
    id: bar

    property var model: null
    property var dialogs: null
    property bool applying: false
    property bool editing: false

    signal discarded()
    signal applied()

    spacing: Theme.spacing

    function endApplying() {
        if (applying) {
            applying = false
            applied()
        }
    }

    Connections {
        target: bar.model
        function onReadyChanged(ready) {
            if (ready && !bar.model.reconfigBusy)
                bar.endApplying()
        }
        function onReconfigApplied() { bar.endApplying() }
        function onReconfigFailed(error) { bar.applying = false }
        function onReconfigTimedOut(message) { bar.applying = false }
    }

    PushButton {
        objectName: bar.objectName + ".apply"
        text: "Apply"
        kind: "primary"
        enabled: bar.model !== null && (bar.model.enCfgApply || bar.editing) && !bar.applying
        onClicked: bar.dialogs.ask("Apply configuration",
                                   "The processor is reconfigured with the changes made here.",
                                   ["Cancel", "Apply"], function(index) {
                                       if (index !== 1)
                                           return
                                       bar.applying = true
                                       bar.model.applyAllChanges()
                                   })
    }
    PushButton {
        objectName: bar.objectName + ".discard"
        text: "Discard"
        kind: "destructive"
        enabled: !bar.applying
        onClicked: bar.dialogs.askDestructive("Discard changes", "The changes made in configuration mode are dropped.",
                                   ["Cancel", "Discard"], function(index) {
                                       if (index !== 1)
                                           return
                                       bar.model.discardAllChanges()
                                       bar.discarded()
                                   })
    }
}
