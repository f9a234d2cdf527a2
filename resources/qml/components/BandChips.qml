import QtQuick 2.15
import ".."

// One chip per band in the band's colour, the selected one ringed in the
// accent; a tap selects the band. Chips are named after this item with
// "." and the band number (from 1) added.
Flow {
    id: chips

    property int count: 0
    property int selected: 0
    // Texts of the chips; the band number when none is given.
    property var names: []
    property var colors: Theme.bandColors

    spacing: Theme.spacing / 2

    Repeater {
        model: chips.count
        delegate: Rectangle {
            objectName: chips.objectName + "." + (index + 1)
            width: Math.max(Theme.hitSize, name.implicitWidth + 2 * Theme.spacing)
            height: Theme.hitSize
            radius: Theme.radius
            color: Theme.surfaceHigh
            border.width: index === chips.selected ? 2 * Theme.s : 0
            border.color: Theme.accent
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 4 * Theme.s
                height: 4 * Theme.s
                color: chips.colors[index % chips.colors.length]
            }
            Text {
                id: name
                anchors.centerIn: parent
                text: index < chips.names.length ? chips.names[index] : String(index + 1)
                textFormat: Text.PlainText
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.labelSize
                font.weight: Font.Medium
            }
            MouseArea {
                anchors.fill: parent
                onClicked: chips.selected = index
            }
        }
    }
}
