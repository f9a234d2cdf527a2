import QtQuick 2.15
import ".."

// One parameter of a processing screen: its caption over a nudge field. The
// field is named after this item with ".field" added.
Column {
    id: parameter

    property string caption: ""
    property alias poName: field.poName
    property alias svName: field.svName
    property alias poClass: field.poClass
    property alias svClass: field.svClass
    property alias ranges: field.ranges
    property alias unit: field.unit
    property alias decimals: field.decimals
    property alias showsText: field.showsText

    spacing: Theme.spacing / 2

    Text {
        text: parameter.caption
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.labelSize
        font.weight: Font.Medium
    }
    NudgeField {
        id: field
        objectName: parameter.objectName + ".field"
    }
}
