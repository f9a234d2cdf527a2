import QtQuick 2.15
import "."
import "components"

// The automatic EQ: the measured response and its target under the curve
// of the bands, with the selected band's settings.
ScreenFrame {
    id: screen
    objectName: "page.AEQ"
    pageName: "aeq"
    blockCode: "AEQ"

    readonly property int bands: {
        var count = parseInt(screen.config.value("Attributes/NumInputs/NumBands"))
        return isNaN(count) || count < 1 ? 1 : Math.min(14, count)
    }

    EqEditor {
        anchors.fill: parent
        pageName: "aeq"
        poName: screen.blockName
        bandCount: screen.bands
        autoEq: true
        store: screen.store
    }
}
