import QtQuick 2.15
import "."
import "components"

// The fields of a wizard state that asks for values rather than a choice:
// the option card to connect, the digital bus's start channels, the
// channels one by one, or the names of its inputs.
WizardPageFrame {
    id: page
    objectName: "wizard.form"

    readonly property string choices: "Node\\SetupWizardCurrentChoices\\SV\\"
    // Per state: the caption and node path of each field, and whether it takes a number.
    readonly property var fields: {
        var list = []
        var add = function(caption, path, numeric) { list.push({caption: caption, path: path, numeric: numeric}) }
        var channels = function(count, member, caption, numeric) {
            for (var channel = 1; channel <= count; ++channel)
                add(caption + " " + channel, choices + "Channel_" + channel + "_" + member, numeric)
        }
        switch (wizardState) {
        case "OptionCardConnections":
            add("Option card", "Node\\Wizard\\SV\\WizardOptionCardName", false)
            break
        case "WexlinkInputStartChannel":
            add("First input channel", choices + "Channel_1_WexlinkInputAssignment", true)
            break
        case "WexlinkInputManualEdit":
            channels(8, "WexlinkInputAssignment", "Input", true)
            break
        case "WexlinkInputNames":
            channels(8, "WexlinkInputName", "Input", false)
            break
        case "WexlinkOutputStartChannel":
            add("First output channel", choices + "Channel_1_WexlinkOutputAssignment", true)
            break
        case "WexlinkOutputManualEdit":
            channels(6, "WexlinkOutputAssignment", "Output", true)
            break
        }
        return list
    }

    Grid {
        columns: 2
        columnSpacing: 6 * Theme.spacing
        rowSpacing: 2 * Theme.spacing
        Repeater {
            model: page.fields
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
                    objectName: "wizard.form.field." + index
                    width: 240 * Theme.s
                    poName: "NPO"
                    svName: modelData.path
                    numeric: modelData.numeric
                }
            }
        }
    }
}
