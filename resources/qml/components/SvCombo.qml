import QtQuick 2.15
import CustomComboBox 1.0
import Zq8EnumSV 1.0
import ".."

// An enumerated state variable: the box shows the processor's text; a click
// opens the list of its enumeration texts over the window (in the window,
// scrolling when it is longer than the room there), and choosing a row
// writes it.
LinkAware {
    id: svCombo

    property string poName: ""
    property string svName: ""
    readonly property string value: current.deviceSvValue
    readonly property bool opened: popup.visible

    backend: current
    implicitHeight: Theme.fieldHeight
    implicitWidth: 200 * Theme.s

    function open() {
        if (texts.enums.length === 0)
            return
        // The list lies over the whole window, above every page and overlay.
        var top = svCombo
        while (top.parent)
            top = top.parent
        popup.parent = top
        popup.place()
        popup.visible = true
        list.forceActiveFocus()
    }
    function close() {
        // The keys go back to the box they opened from.
        if (list.activeFocus)
            box.forceActiveFocus()
        popup.visible = false
    }

    onEnabledChanged: if (!enabled) close()
    onVisibleChanged: if (!visible) close()

    Zq8EnumSV {
        id: texts
        poName: svCombo.poName
        svName: svCombo.svName
    }
    CustomComboBox {
        id: current
        poName: svCombo.poName
        svName: svCombo.svName
    }

    Rectangle {
        id: box
        objectName: svCombo.objectName + ".box"
        anchors.fill: parent

        // The rows and the processor's one among them.
        readonly property var model: texts.enums
        readonly property int currentIndex: texts.enums.indexOf(current.deviceSvValue)
        // A row chosen: its text goes to the processor.
        signal activated(int index)
        onActivated: current.setValueWithoutFeedback(texts.enums[index])

        activeFocusOnTab: true
        Keys.onSpacePressed: svCombo.open()
        Keys.onReturnPressed: svCombo.open()
        Keys.onEnterPressed: svCombo.open()

        radius: Theme.radius
        color: area.pressed || popup.visible ? Theme.outline : Theme.surfaceHigh
        border.width: box.activeFocus || list.activeFocus ? 2 * Theme.s : 0
        border.color: Theme.accent

        Text {
            objectName: svCombo.objectName + ".text"
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacing
            anchors.right: arrow.left
            anchors.rightMargin: Theme.spacing
            anchors.verticalCenter: parent.verticalCenter
            text: current.deviceSvValue
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: svCombo.enabled ? Theme.text : Theme.textDisabled
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySize
        }
        // The arrow tells a list opens here, which a field without one does not.
        Canvas {
            id: arrow
            objectName: svCombo.objectName + ".arrow"
            anchors.right: parent.right
            anchors.rightMargin: Theme.margin
            anchors.verticalCenter: parent.verticalCenter
            width: 12 * Theme.s
            height: 8 * Theme.s
            property bool drawnEnabled: svCombo.enabled
            onDrawnEnabledChanged: requestPaint()
            onPaint: {
                var ctx = getContext("2d")
                ctx.clearRect(0, 0, width, height)
                ctx.fillStyle = svCombo.enabled ? Theme.text : Theme.textDisabled
                ctx.beginPath()
                ctx.moveTo(0, 0)
                ctx.lineTo(width, 0)
                ctx.lineTo(width / 2, height)
                ctx.closePath()
                ctx.fill()
            }
        }
        MouseArea {
            id: area
            anchors.fill: parent
            onClicked: popup.visible ? svCombo.close() : svCombo.open()
        }
    }

    // The open list: a layer over the window that closes on a press beside
    // the list, and the list itself next to the box.
    Item {
        id: popup
        objectName: svCombo.objectName + ".popup"
        visible: false
        anchors.fill: parent
        z: 1000

        readonly property real rowHeight: Theme.hitSize
        readonly property real pad: Theme.spacing / 2

        // Below the box when the whole list fits there, else above it, else
        // over the window's height, scrolling.
        function place() {
            var at = box.mapToItem(popup.parent, 0, 0)
            var room = popup.parent.height
            var edge = Theme.spacing
            var whole = texts.enums.length * (rowHeight + list.spacing) - list.spacing + 2 * pad
            var below = room - edge - (at.y + box.height)
            var above = at.y - edge
            var height, y
            if (whole <= below) {
                height = whole
                y = at.y + box.height
            } else if (whole <= above) {
                height = whole
                y = at.y - whole
            } else {
                height = Math.min(whole, room - 2 * edge)
                y = Math.max(edge, Math.min(at.y + box.height - height / 2, room - edge - height))
            }
            panel.width = Math.min(Math.max(box.width, 160 * Theme.s), popup.parent.width - 2 * edge)
            panel.x = Math.max(edge, Math.min(at.x, popup.parent.width - edge - panel.width))
            panel.y = y
            panel.height = height
            list.currentIndex = box.currentIndex
            list.positionViewAtIndex(Math.max(0, box.currentIndex), ListView.Contain)
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onPressed: svCombo.close()
            onWheel: wheel.accepted = true
        }

        Rectangle {
            id: panel
            objectName: svCombo.objectName + ".panel"
            radius: Theme.radius
            color: Theme.surfaceRaised
            border.width: 1 * Theme.s
            border.color: Theme.outline

            // Presses on the panel's edge go nowhere.
            MouseArea {
                anchors.fill: parent
            }
            ListView {
                id: list
                objectName: svCombo.objectName + ".list"
                anchors.fill: parent
                anchors.margins: popup.pad
                clip: true
                spacing: 2 * Theme.s
                boundsBehavior: Flickable.StopAtBounds
                model: texts.enums
                keyNavigationWraps: false
                Keys.onEscapePressed: svCombo.close()
                // Tab would take the keys to a control under the open list.
                Keys.onTabPressed: svCombo.close()
                Keys.onBacktabPressed: svCombo.close()
                Keys.onReturnPressed: list.choose(list.currentIndex)
                Keys.onEnterPressed: list.choose(list.currentIndex)
                function choose(index) {
                    svCombo.close()
                    if (index >= 0 && index !== box.currentIndex)
                        box.activated(index)
                }
                delegate: Rectangle {
                    objectName: svCombo.objectName + ".row." + index
                    width: list.width - (bar.visible ? bar.width : 0)
                    height: popup.rowHeight
                    radius: Theme.radius
                    readonly property bool chosen: index === box.currentIndex
                    color: chosen ? Theme.accent : rowArea.pressed ? Theme.outline : Theme.surfaceHigh
                    // The row the arrow keys stand on.
                    border.width: index === list.currentIndex && !chosen ? 1 * Theme.s : 0
                    border.color: Theme.accent
                    Text {
                        anchors.left: parent.left
                        anchors.leftMargin: Theme.spacing
                        anchors.right: parent.right
                        anchors.rightMargin: Theme.spacing
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: chosen ? Theme.textOnAccent : Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodySize
                    }
                    MouseArea {
                        id: rowArea
                        anchors.fill: parent
                        onClicked: list.choose(index)
                    }
                }
            }
            ScrollBar {
                id: bar
                objectName: svCombo.objectName + ".scrollBar"
                flickable: list
            }
        }
    }
}
