import QtQuick 2.15
import WizardScreensLoader 1.0
import "."
import "components"

// The setup wizard: one page per state of the processor's wizard, made anew
// for every state it reaches; the menu while no wizard runs.
Item {
    id: screen
    objectName: "page.Wizard"

    readonly property var store: typeof appDataStore !== "undefined" ? appDataStore : null
    readonly property string mainState: typeof root !== "undefined" && root.currentWizardState !== undefined
                                        ? root.currentWizardState : ""

    // The state whose page is shown; the same state again keeps its page and
    // what the user has begun typing in it.
    property string shownState: ""
    function show(state) {
        if (state === shownState)
            return
        shownState = state
        loader.wizardStateQml = state
        if (store)
            store.setWizardActive(state !== "Inactive = 0")
    }

    WizardScreensLoader {
        id: loader
        // Cleared first, so that two states of one page type each get a new page.
        onWizardStateQmlChanged: {
            pages.source = ""
            pages.source = Qt.resolvedUrl(loader.wizardStateQml)
        }
    }
    onMainStateChanged: if (mainState !== "") show(mainState)

    Component.onCompleted: {
        if (store)
            store.stopListeningForBusyEvents()
        show(mainState !== "" ? mainState : "Inactive = 0")
    }
    Component.onDestruction: if (store) store.setWizardActive(false)

    Loader {
        id: pages
        objectName: "wizard.page"
        anchors.fill: parent
    }
}
