import QtQuick 2.15
import WizardDialProvider 1.0
import Zq8Settings 1.0
import "."
import "components"

// An amplifier level, sensitivity or filter count of the wizard: a dial of
// the wizard's amplifier level, or a slider, under the wizard's title.
WizardPageFrame {
    id: page
    objectName: "wizard.dial"

    readonly property bool isDial: provider.dialOrSlider === "dial"
    // The slider's state variable: the fixed-filter count while filters are set, else the sensitivity.
    readonly property string sliderSV: provider.wizardState === "SetFilters" ? "WizardGenericHwlMaxFixedFilters"
                                                                             : "WizardGenericAmpSensitivity"

    WizardDialProvider { id: provider }
    Zq8Settings { id: settings }
    Component.onCompleted: provider.wizardState = settings.value("Wizard/CurrentState", "")

    LevelDial {
        objectName: "wizard.dial.level"
        anchors.centerIn: parent
        width: 240 * Theme.s
        height: 240 * Theme.s
        visible: page.isDial
        poName: visible ? "NPO" : ""
        svName: visible ? "Node\\Wizard\\SV\\WizardGenericAmpLevel" : ""
    }
    SvSlider {
        objectName: "wizard.dial.slider"
        anchors.centerIn: parent
        width: 480 * Theme.s
        visible: provider.dialOrSlider === "slider"
        poName: visible ? "NPO" : ""
        svName: visible ? "Node\\Wizard\\SV\\" + page.sliderSV : ""
    }
}
