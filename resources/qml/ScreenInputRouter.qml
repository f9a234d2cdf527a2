import QtQuick 2.15
import "."
import "components"

// The input router: which source feeds each of the seven input slots, the
// sources a slot may take instead (one that another slot holds is swapped
// with it), and the fifteen sources by the names the processor reports. A
// change is an edit of the configuration, applied or discarded as a whole.
Item {
    id: page
    objectName: "page.InputRouter"

    property string screenName: "InputRouter"
    // The slot (1..7) that a source id feeds; 0 when none. By id: two
    // sources may carry one name.
    function slotOf(sourceId) {
        return slotSourceIds.indexOf(sourceId) + 1
    }
    // The slot whose choices are shown (1..7).
    property int selectedSlot: 1
    property var slotSources: []
    property var slotSourceIds: []
    property var sourceNames: []
    property var swapOptions: []

    function refresh() {
        var slots = []
        var ids = []
        for (var slot = 1; slot <= 7; ++slot) {
            slots.push(homeScreenModel.getInputRouterSourceName(slot))
            ids.push(homeScreenModel.inputRouterSourceIdForSlotNum(slot))
        }
        slotSources = slots
        slotSourceIds = ids
        var names = []
        for (var id = 0; id < 15; ++id)
            names.push(homeScreenModel.inputRouterGetSourceNameForSourceID(id))
        sourceNames = names
        // A plain array for the repeater.
        var options = homeScreenModel.inputRouterSwapOptionsForSlotNum(selectedSlot)
        var list = []
        for (var i = 0; i < options.length; ++i)
            list.push(options[i])
        swapOptions = list
    }

    onSelectedSlotChanged: refresh()
    Component.onCompleted: {
        // It edits the home page's working configuration: it starts from the processor's.
        homeScreenModel.discardAllChanges()
        refresh()
        homeScreenModel.requestOptionCardSourceNames()
    }

    Connections {
        target: homeScreenModel
        function onInputSourceNamesChanged() { page.refresh() }
        function onReadyChanged(ready) {
            if (ready)
                page.refresh()
        }
    }

    PageHeader {
        id: header
        objectName: "router.header"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: "Input Router"
        onHome: root.guiSignal("HomeButtonPressed", "")

        ApplyDiscardBar {
            objectName: "router"
            model: homeScreenModel
            dialogs: root
        }
    }

    Row {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: Theme.spacing
        spacing: 2 * Theme.margin

        // The slots and what feeds them.
        Column {
            width: (parent.width - 2 * Theme.margin) / 2
            spacing: Theme.spacing / 2
            Repeater {
                model: 7
                Rectangle {
                    readonly property int slot: index + 1
                    objectName: "router.slot." + slot
                    width: parent.width
                    height: Theme.listRowHeight
                    radius: Theme.radius
                    color: page.selectedSlot === slot ? Theme.accent : Theme.surfaceHigh
                    Text {
                        anchors.left: parent.left
                        anchors.leftMargin: Theme.margin
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Input " + slot
                        textFormat: Text.PlainText
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.labelSize
                        font.weight: Font.Medium
                    }
                    Text {
                        objectName: "router.slot." + slot + ".source"
                        anchors.right: parent.right
                        anchors.rightMargin: Theme.margin
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width / 2
                        horizontalAlignment: Text.AlignRight
                        text: page.slotSources.length > index ? page.slotSources[index] : ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodySize
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: page.selectedSlot = parent.slot
                    }
                }
            }
        }

        // The sources the chosen slot may take, and all fifteen by name.
        Column {
            width: (parent.width - 2 * Theme.margin) / 2
            spacing: Theme.spacing

            Text {
                text: "Sources for Input " + page.selectedSlot
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
            }
            Flow {
                width: parent.width
                spacing: Theme.spacing
                Repeater {
                    model: page.swapOptions
                    PushButton {
                        readonly property string source: page.sourceNames.length > modelData
                                                         ? page.sourceNames[modelData] : ""
                        readonly property int heldBy: page.slotOf(modelData)
                        // The slot's own source: marked, and choosing it changes nothing.
                        readonly property bool current: heldBy === page.selectedSlot
                        objectName: "router.option." + modelData
                        text: heldBy > 0 && !current ? source + " (Input " + heldBy + ")" : source
                        kind: current ? "primary" : "secondary"
                        onClicked: if (!current) homeScreenModel.inputRouterSetSource(page.selectedSlot, modelData)
                    }
                }
            }
            Text {
                text: "All sources"
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
            }
            Grid {
                columns: 3
                columnSpacing: Theme.spacing
                rowSpacing: Theme.spacing / 2
                Repeater {
                    model: page.sourceNames
                    Text {
                        objectName: "router.source." + index
                        width: (page.width - 2 * Theme.margin) / 6 - Theme.spacing
                        text: modelData
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodySize
                    }
                }
            }
        }
    }
}
