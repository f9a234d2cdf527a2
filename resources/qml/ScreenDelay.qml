import QtQuick 2.15
import "."
import "components"

// The delay: stepped in milliseconds, or typed in milliseconds, feet or
// metres (the processor shows all three).
ScreenFrame {
    id: screen
    objectName: "page.Delay"
    pageName: "delay"
    blockCode: "DLY"

    Column {
        spacing: 3 * Theme.spacing
        ParameterNudge {
            objectName: "delay.amount"
            caption: "Delay"
            poName: screen.blockName
            svName: "Amount"
            poClass: "Delay"
            svClass: "Amount"
            ranges: screen.ranges("Delay", "Amount")
            unit: " ms"
            decimals: 2
        }
        Row {
            spacing: 3 * Theme.spacing
            Repeater {
                model: [{unit: "ms", caption: "Milliseconds"}, {unit: "ft", caption: "Feet"},
                        {unit: "m", caption: "Metres"}]
                delegate: Column {
                    spacing: Theme.spacing / 2
                    Text {
                        text: modelData.caption
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.labelSize
                        font.weight: Font.Medium
                    }
                    SvTextField {
                        objectName: "delay.typed." + modelData.unit
                        width: 160 * Theme.s
                        poName: screen.blockName
                        svName: "Amount"
                        unit: modelData.unit
                    }
                }
            }
        }
    }
}
