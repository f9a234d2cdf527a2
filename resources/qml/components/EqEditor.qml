import QtQuick 2.15
import Zq8PEQGraphItem 1.0
import Zq8TextSV 1.0
import ".."

// The parametric EQ of one block: its curve with a control point per band
// (drag a point to move its band) and, beside it, the band chips and the
// selected band's frequency, gain, Q, slope and type. With the automatic
// EQ's curves it also draws the measured response and the target.
Item {
    id: editor

    property string pageName: "peq"
    property string poName: ""
    property int bandCount: 8
    property bool autoEq: false
    property var store: null
    readonly property alias graph: curve
    property int selected: 0
    // The bands' points as the graph last drew them.
    property var points: []
    readonly property string band: "Band_" + (selected + 1) + "_"

    function ranges(svClass) { return store ? store.getJsonArray("EQ", svClass) : "[]" }

    Zq8TextSV {
        id: response
        poName: editor.autoEq ? editor.poName : ""
        svName: editor.autoEq ? "Response" : ""
        Component.onCompleted: componentCompleted()
    }
    Zq8TextSV {
        id: target
        poName: editor.autoEq ? editor.poName : ""
        svName: editor.autoEq ? "Target" : ""
        Component.onCompleted: componentCompleted()
    }

    GraphFrame {
        id: frame
        objectName: editor.pageName + ".graphFrame"
        kind: "peq"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: panel.left
        anchors.rightMargin: 2 * Theme.spacing

        Zq8PEQGraphItem {
            id: curve
            objectName: editor.pageName + ".graph"
            anchors.fill: parent
            poName: editor.poName
            bandCount: editor.bandCount
            bandColors: Theme.bandColors.slice(0, editor.bandCount)
            currentBandIndex: editor.selected
            showRoomCurve: editor.autoEq
            finalResultantVisible: editor.autoEq
            roomCurveString: response.value
            targetCurveString: target.value
            Component.onCompleted: {
                componentCompleted()
                setTouchPointsVisible(true)
            }
            onRepainted: editor.points = controlPoints
        }
        // The bands' points: 20 drawn in the band's colour, 44 to hit.
        Repeater {
            model: editor.bandCount
            delegate: Item {
                readonly property var point: index < editor.points.length ? editor.points[index] : null
                property bool dragging: false
                // The finger's centre while dragged.
                property real dragX: 0
                property real dragY: 0
                objectName: editor.pageName + ".point." + (index + 1)
                visible: point !== null
                width: Theme.hitSize
                height: Theme.hitSize
                x: (dragging ? dragX : point ? point.x : 0) - width / 2
                y: (dragging ? dragY : point ? curve.height / 2 - point.y : 0) - height / 2
                z: index === editor.selected ? 2 : 1
                Rectangle {
                    anchors.centerIn: parent
                    width: 20 * Theme.s + (index === editor.selected ? 4 * Theme.s : 0)
                    height: width
                    radius: width / 2
                    color: Theme.bandColors[index]
                    border.width: index === editor.selected ? 2 * Theme.s : 0
                    border.color: Theme.accent
                }
                MouseArea {
                    anchors.fill: parent
                    property point grab
                    onPressed: {
                        editor.selected = index
                        parent.dragX = parent.x + parent.width / 2
                        parent.dragY = parent.y + parent.height / 2
                        parent.dragging = true
                        grab = Qt.point(mouse.x, mouse.y)
                    }
                    onPositionChanged: {
                        var cx = Math.max(0, Math.min(curve.width, parent.dragX + mouse.x - grab.x))
                        var cy = Math.max(0, Math.min(curve.height, parent.dragY + mouse.y - grab.y))
                        parent.dragX = cx
                        parent.dragY = cy
                        curve.setControlPoint(index, Math.round(cx), Math.round(cy))
                    }
                    onReleased: parent.dragging = false
                    onCanceled: parent.dragging = false
                }
            }
        }
    }

    Column {
        id: panel
        anchors.right: parent.right
        anchors.top: parent.top
        width: 4 * 72 * Theme.s
        spacing: 2 * Theme.spacing
        BandChips {
            objectName: editor.pageName + ".band"
            width: parent.width
            count: editor.bandCount
            selected: editor.selected
            onSelectedChanged: editor.selected = selected
        }
        Repeater {
            model: [{sv: "Frequency", unit: " Hz", decimals: 0}, {sv: "Gain", unit: " dB", decimals: 1},
                    {sv: "Q", unit: "", decimals: 2}, {sv: "Slope", unit: "", decimals: 1}]
            delegate: ParameterNudge {
                objectName: editor.pageName + "." + modelData.sv.toLowerCase()
                caption: modelData.sv
                poName: editor.poName
                svName: editor.band + modelData.sv
                poClass: "EQ"
                svClass: modelData.sv
                ranges: editor.ranges(modelData.sv)
                unit: modelData.unit
                decimals: modelData.decimals
            }
        }
        Column {
            spacing: Theme.spacing / 2
            Text {
                text: "Type"
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.labelSize
                font.weight: Font.Medium
            }
            SvCombo {
                objectName: editor.pageName + ".type"
                width: 200 * Theme.s
                visible: !editor.autoEq
                poName: visible ? editor.poName : ""
                svName: visible ? editor.band + "Type" : ""
            }
            SvLabel {
                objectName: editor.pageName + ".typeText"
                width: 200 * Theme.s
                visible: editor.autoEq
                poName: visible ? editor.poName : ""
                svName: visible ? editor.band + "Type" : ""
            }
        }
    }
}
