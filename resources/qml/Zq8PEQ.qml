import QtQuick 2.15
import "."
import "components"

// The parametric EQ: its curve with a point per band and the selected
// band's settings.
ScreenFrame {
    id: screen
    objectName: "page.PEQ"
    pageName: "peq"
    blockCode: "PEQ"

    // At most the 14 bands the palette colours.
    readonly property int bands: {
        var count = parseInt(screen.config.value("Attributes/NumInputs/NumBands"))
        return isNaN(count) || count < 1 ? 1 : Math.min(14, count)
    }

    EqEditor {
        anchors.fill: parent
        pageName: "peq"
        poName: screen.blockName
        bandCount: screen.bands
        store: screen.store
    }
}
