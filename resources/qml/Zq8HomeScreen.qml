import QtQuick 2.15
import ButtonImageResolver 1.0
import Zq8Settings 1.0
import Zq8TextSV 1.0
import "."
import "components"

// The processor's signal chain: the grids "in", "rta" and "out" of the
// configuration document, one button per block (a block spanning rows is one
// tall button), the row labels and output names, and the blocks' on/off
// toggles. A click opens the block's screen. Configuration mode is the layer
// of ConfigOverlay.qml over the same grids.
Item {
    id: page
    objectName: "page.HomeScreen"

    property string screenName: "HomeScreen"
    property bool configMode: false
    // The cell chosen in configuration mode: { grid, col, row, colId, info, span }.
    property var selectedCell: null
    // The grids' cells, made again whenever the model is ready.
    property var inCells: []
    property var rtaCells: []
    property var outCells: []
    property var outputNames: ["", "", "", "", "", ""]
    property bool chainShown: false

    readonly property int inColumns: 5
    readonly property int inRows: 3
    readonly property int rtaRows: 3
    readonly property int outColumns: 8
    readonly property int outRows: 6
    // The builder's column of each grid column (the rta grid has none).
    readonly property var inColumnIds: [0, 1, 2, 3, 4]
    readonly property var outColumnIds: [5, 6, 7, 8, 9, 12, 13, 14]
    readonly property real labelWidth: 72 * Theme.s
    readonly property real cellGap: 4 * Theme.s
    readonly property real cellWidth: Math.floor((width - 2 * labelWidth - 2 * Theme.margin
                                                  - (inColumns + outColumns + 1 - 3) * cellGap)
                                                 / (inColumns + outColumns + 1))
    readonly property real cellHeight: 72 * Theme.s

    function gridPrefix(grid, col) {
        if (grid === "out")
            return col < 3 ? "mid" : "out"
        return grid
    }
    function buildCells(grid, columns, rows, columnIds) {
        var cells = []
        if (!homeScreenModel.ready)
            return cells
        var covered = {}
        for (var c = 0; c < columns; ++c) {
            for (var r = 0; r < rows; ++r) {
                if (covered[c + "." + r])
                    continue
                var info = homeScreenModel.cellInfo(grid, c, r)
                var span = 1
                if (info.name !== undefined && info.channelSpan !== undefined)
                    span = Math.max(1, Math.min(info.channelSpan, rows - r))
                for (var k = 1; k < span; ++k)
                    covered[c + "." + (r + k)] = true
                cells.push({ grid: grid, col: c, row: r, span: span, info: info,
                             colId: columnIds ? columnIds[c] : -1 })
            }
        }
        return cells
    }
    // The delay blocks' names by row, as the block screens read them.
    function collectDelays() {
        var delays = {}
        var all = inCells.concat(outCells)
        for (var i = 0; i < all.length; ++i) {
            var cell = all[i]
            if (cell.info.info !== "DLY")
                continue
            var offset = cell.grid === "in" ? 0 : (cell.col < 3 ? 3 : 9)
            delays[String(cell.row + offset)] = cell.info.name
        }
        homeScreenModel.setDelayNames(JSON.stringify(delays))
    }
    function collectOutputNames() {
        var names = ["", "", "", "", "", ""]
        for (var i = 0; i < outCells.length; ++i) {
            var cell = outCells[i]
            if (cell.col === outColumns - 1 && cell.info.data !== undefined && cell.row < 6)
                names[cell.row] = resolver.outputName(cell.info.data)
        }
        outputNames = names
        for (var row = 0; row < 6; ++row)
            appDataStore.setOutputName(String(row + 1), names[row])
    }
    function rebuild() {
        // Between a document and its parse the grids stay as they were.
        if (!homeScreenModel.ready)
            return
        inCells = buildCells("in", inColumns, inRows, inColumnIds)
        rtaCells = buildCells("rta", 1, rtaRows, null)
        outCells = buildCells("out", outColumns, outRows, outColumnIds)
        // The chosen cell as the grid is now (an edit may have changed its span).
        if (selectedCell !== null) {
            var all = inCells.concat(rtaCells, outCells)
            var found = null
            for (var i = 0; i < all.length; ++i) {
                if (all[i].grid === selectedCell.grid && all[i].col === selectedCell.col && all[i].row === selectedCell.row)
                    found = all[i]
            }
            selectedCell = found
        }
        if (!configMode) {
            collectDelays()
            collectOutputNames()
        }
        // The log tells when the page first shows the processor's chain.
        if (!chainShown && inCells.length + outCells.length > 0) {
            chainShown = true
            viewLoader.logNextFrame("Home screen drawn.")
        }
    }
    function caption(cell) {
        var info = cell.info
        if (info.name === undefined)
            return ""
        if (cell.grid === "out" && cell.col === outColumns - 1)
            return resolver.buttonText("out:" + (cell.row + 1))
        if (info.info === "Crossover")
            return resolver.buttonText("out:" + info.className)
        var text = resolver.buttonText(gridPrefix(cell.grid, cell.col) + ":" + info.info)
        if (text === "" && info.className === "zelMoravexFixedRouter")
            text = resolver.routerName(info.data)
        return text !== "" ? text : info.info
    }
    // The lines of a text filled word by word into the width at a size (its
    // FontMetrics), as the Text wraps it; at the smallest size a word wider
    // than the width is split with a hyphen, leaving at least three letters on
    // each line. { lines, text }: text is the text with those hyphens, where
    // the Text breaks as counted. The laid-out text comes out up to a pixel
    // wider than measured, hence the room of one.
    function fillLines(text, width, metrics, hyphenate) {
        var room = width - 1 * Theme.s
        var fits = function(part) { return metrics.advanceWidth(part) <= room }
        var words = text.split(" ")
        var lines = []
        var line = ""
        for (var i = 0; i < words.length; ++i) {
            var word = words[i]
            var joined = line === "" ? word : line + " " + word
            if (fits(joined)) {
                line = joined
                continue
            }
            if (line !== "")
                lines.push(line)
            line = word
            var parts = []
            while (hyphenate && !fits(line) && line.length >= 6) {
                var cut = line.length - 3
                while (cut > 3 && !fits(line.slice(0, cut) + "-"))
                    --cut
                lines.push(line.slice(0, cut) + "-")
                parts.push(line.slice(0, cut))
                line = line.slice(cut)
            }
            if (!fits(line))
                return null
            parts.push(line)
            words[i] = parts.join("-")
        }
        lines.push(line)
        return { lines: lines, text: words.join(" ") }
    }
    // A caption's text, size and lines: at the theme's size, else the
    // largest smaller one (down to the theme's least) at which it fills no
    // more lines than the height holds (at most three). What fits nowhere is
    // elided (and shown whole on hover).
    readonly property real captionLineHeight: 0.9
    function captionLayout(text, width, height) {
        var sizes = [captionLarge, captionMiddle, captionSmall]
        for (var k = 0; k < sizes.length && width > 0; ++k) {
            var room = Math.min(3, Math.floor((height + 1) / (sizes[k].lineSpacing * captionLineHeight)))
            var filled = fillLines(text, width, sizes[k], k === sizes.length - 1)
            if (filled !== null && filled.lines.length <= room)
                return { text: filled.text, size: sizes[k].font.pixelSize, lines: room }
        }
        return { text: text, size: Theme.smallCaptionSize, lines: 2 }
    }
    // The whole text of an elided caption, by the item it belongs to, while the pointer is on it.
    function showTip(item, text) {
        tip.text = text
        var at = item.mapToItem(page, item.width / 2, item.height)
        tip.x = Math.max(0, Math.min(page.width - tip.width, at.x - tip.width / 2))
        tip.y = Math.min(page.height - tip.height, at.y + 2 * Theme.s)
        tip.visible = true
    }
    function hideTip(text) {
        if (tip.text === text)
            tip.visible = false
    }
    // What a click on a block sends: its code and its object's name.
    function openBlock(cell) {
        var info = cell.info
        if (info.name === undefined)
            return
        settings.setValue("Data/CurrentPOData", info.data)
        appDataStore.setPOName(info.name)
        // The channel code: first row and rows spanned ("in 02" is Input A,B).
        appDataStore.setChannelName(cell.grid + " " + cell.row + cell.span)
        appDataStore.setChannelIndex(cell.row)
        if (info.className === "zelMoravexInputRouter") {
            root.guiSignal(info.info, "InputRouter")
            return
        }
        if (cell.grid === "out" && cell.col === outColumns - 1) {
            root.guiSignal(String(cell.row + 1), info.name)
            return
        }
        root.guiSignal(info.info, info.name)
    }
    function enterConfigMode() {
        homeScreenModel.enteringConfigMode()
        settings.setValue("isConfigMode", "true")
        selectedCell = null
        configMode = true
    }
    function leaveConfigMode() {
        selectedCell = null
        configMode = false
    }

    Zq8Settings {
        id: settings
    }
    ButtonImageResolver {
        id: resolver
    }
    // The captions' sizes, largest first, as captionPixelSize tries them.
    FontMetrics {
        id: captionLarge
        font.family: Theme.fontFamily
        font.pixelSize: Theme.captionSize
    }
    FontMetrics {
        id: captionMiddle
        font.family: Theme.fontFamily
        font.pixelSize: (Theme.captionSize + Theme.smallCaptionSize) / 2
    }
    FontMetrics {
        id: captionSmall
        font.family: Theme.fontFamily
        font.pixelSize: Theme.smallCaptionSize
    }

    // The processor's firmware version, for the update prompt.
    Zq8TextSV {
        id: firmwareVersion
        objectName: "home.firmwareVersion"
        poName: "NPO"
        svName: "Node\\AT\\Software_Version"
        Component.onCompleted: componentCompleted()
        onValueChanged: page.checkFirmware()
    }
    // Once per processor and run: the prompt asks only once.
    function checkFirmware() {
        var version = firmwareVersion.value
        if (viewLoader.offlineMode || version === "" || typeof firmwareUpdater === "undefined")
            return
        var address = settings.value("Data/CurrentDeviceAddress", "")
        if (root.firmwareCheckedFor === address)
            return
        root.firmwareCheckedFor = address
        firmwareUpdater.firmwareVersion = version
        if (firmwareUpdater.isFirstGreaterThanSecond("1.0.7", version)) {
            root.ask("Firmware update required", "This processor runs firmware " + version + ", older than 1.0.7. "
                     + "Update its firmware.", ["Utilities"], function() {
                         settings.setValue("AutoCheckNaviation", "true")
                         root.guiSignal("Utilities", "")
                     })
            return
        }
        if (settings.value("Data/checkOnStart", "true") === "true")
            firmwareUpdater.checkForUpdate()
    }
    Connections {
        target: typeof firmwareUpdater === "undefined" ? null : firmwareUpdater
        ignoreUnknownSignals: true
        // A newer firmware found (to download) or cached (to send): offer the firmware strip.
        function onUpdateStateChanged(state) {
            if (state !== 2 && state !== 3)
                return
            root.ask("Firmware update",
                     "Firmware " + firmwareUpdater.latestVersion + " is available for this processor (it runs "
                     + firmwareVersion.value + "). Update it now?", ["Later", "Update"], function(index) {
                         settings.setValue("AutoCheckNaviation", index === 1 ? "true" : "false")
                         if (index === 1)
                             root.guiSignal("Utilities", "")
                     })
        }
    }

    Connections {
        target: homeScreenModel
        function onReadyChanged() { page.rebuild() }
        function onEnCfgApplyChanged() { page.rebuild() }
    }
    Connections {
        target: appDataStore
        // Every status reading reports; only a change counts.
        function onDeviceBusyStateChanged(busy) {
            if (busy === root.deviceBusy)
                return
            root.deviceBusy = busy
            if (busy) {
                root.showBusy("The processor is busy...")
            } else {
                root.hideBusy()
                root.guiSignal("HomeButtonPressed", "DeviceNotBusy")
            }
        }
    }

    Component.onCompleted: {
        // The page opens outside configuration mode: it draws the processor's configuration, so edits
        // left pending (configuration mode left through the top bar) are dropped.
        homeScreenModel.discardAllChanges()
        homeScreenModel.deviceIP = settings.value("Data/CurrentDeviceAddress", "")
        appDataStore.listenForBusyEvents()
        rebuild()
    }
    Component.onDestruction: appDataStore.stopListeningForBusyEvents()

    // Header: the page's title and configure.
    Item {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Theme.screenHeaderHeight

        Text {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: page.configMode ? "Configuration" : "Signal chain"
            textFormat: Text.PlainText
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.headingSize
            font.bold: true
        }
        PushButton {
            objectName: "home.configure"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "Configure"
            visible: !page.configMode && settings.value("ExtraFeaturesReady", "") === "true"
            enabled: homeScreenModel.ready && !homeScreenModel.configEmpty
            onClicked: page.enterConfigMode()
        }
    }

    // No configuration yet.
    Column {
        anchors.centerIn: parent
        spacing: Theme.margin
        visible: homeScreenModel.ready && homeScreenModel.configEmpty
        Text {
            objectName: "home.empty"
            text: "No configuration. Run the setup wizard."
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.titleSize
        }
        PushButton {
            objectName: "home.wizard"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Wizard"
            kind: "primary"
            onClicked: root.guiSignal("Wizard", "")
        }
    }

    // One block, or an empty place of a grid.
    Component {
        id: cellComponent
        Item {
            id: cellItem
            property var cell: modelData
            readonly property var info: cell.info
            readonly property bool isBlock: info.name !== undefined
            readonly property string toggleName: isBlock ? resolver.toggleSVName(info.info) : ""
            readonly property bool selected: page.selectedCell !== null && page.selectedCell.grid === cell.grid
                                             && page.selectedCell.col === cell.col && page.selectedCell.row === cell.row
            objectName: "home.cell." + cell.grid + "." + cell.col + "." + cell.row
            x: cell.col * (page.cellWidth + page.cellGap)
            y: cell.row * (page.cellHeight + page.cellGap)
            width: page.cellWidth
            height: cell.span * page.cellHeight + (cell.span - 1) * page.cellGap

            // An empty place: a dashed outline (made for empty places only).
            Loader {
                anchors.fill: parent
                active: !cellItem.isBlock
                sourceComponent: Canvas {
                    onPaint: {
                        var ctx = getContext("2d")
                        ctx.clearRect(0, 0, width, height)
                        ctx.strokeStyle = Theme.outline
                        ctx.lineWidth = 1
                        ctx.setLineDash([4, 4])
                        ctx.strokeRect(0.5, 0.5, width - 1, height - 1)
                    }
                }
            }
            Rectangle {
                objectName: cellItem.objectName + ".button"
                anchors.fill: parent
                visible: cellItem.isBlock
                radius: Theme.radius
                color: {
                    var named = resolver.color(cellItem.info.className)
                    if (named !== "")
                        return named
                    return cellItem.info.info === "MIX" ? "#1A1A1A" : "#222222"
                }
                border.width: (cellItem.selected ? 2 : 1) * Theme.s
                border.color: cellItem.selected ? Theme.accent : Theme.outline

                Image {
                    id: icon
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: parent.top
                    anchors.topMargin: 2 * Theme.s
                    width: 16 * Theme.s
                    height: 16 * Theme.s
                    fillMode: Image.PreserveAspectFit
                    source: {
                        var path = cellItem.isBlock ? resolver.imagePath(cellItem.info.className) : ""
                        return path === "" ? "" : "qrc:" + path
                    }
                }
                // The caption's room; the caption stands in its middle at its own height,
                // so only its line count (as captionLayout finds it) limits it.
                Item {
                    id: captionArea
                    anchors.top: icon.bottom
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: toggle.visible ? toggle.top : parent.bottom
                    anchors.leftMargin: 2 * Theme.s
                    anchors.rightMargin: 2 * Theme.s
                }
                Text {
                    id: captionText
                    objectName: cellItem.objectName + ".text"
                    readonly property string caption: page.caption(cellItem.cell)
                    readonly property var layout: page.captionLayout(caption, captionArea.width, captionArea.height)
                    anchors.left: captionArea.left
                    anchors.right: captionArea.right
                    anchors.verticalCenter: captionArea.verticalCenter
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    maximumLineCount: layout.lines
                    lineHeight: page.captionLineHeight
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: layout.text
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: layout.size
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onContainsMouseChanged: {
                        if (containsMouse && captionText.truncated)
                            page.showTip(cellItem, captionText.caption)
                        else
                            page.hideTip(captionText.caption)
                    }
                    onClicked: {
                        if (page.configMode)
                            page.selectedCell = cellItem.cell
                        else
                            page.openBlock(cellItem.cell)
                    }
                }
                // The block's on/off state.
                SvToggle {
                    id: toggle
                    objectName: cellItem.objectName + ".toggle"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 2 * Theme.s
                    height: 20 * Theme.s
                    visible: cellItem.toggleName !== "" && !page.configMode
                    poName: cellItem.toggleName !== "" ? cellItem.info.name : ""
                    svName: cellItem.toggleName
                    text: on ? "On" : "Off"
                }
            }
        }
    }

    // The grids and their row labels.
    Row {
        id: grids
        objectName: "home.grids"
        anchors.top: header.bottom
        anchors.topMargin: Theme.spacing
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 0
        visible: homeScreenModel.ready && !homeScreenModel.configEmpty

        Column {
            width: page.labelWidth
            spacing: page.cellGap
            Repeater {
                model: page.inRows
                Text {
                    objectName: "home.inLabel." + index
                    width: page.labelWidth
                    height: page.cellHeight
                    verticalAlignment: Text.AlignVCenter
                    text: "Input " + "ABC".charAt(index)
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.labelSize
                }
            }
        }
        Rectangle {
            objectName: "home.grid.in"
            width: page.inColumns * page.cellWidth + (page.inColumns - 1) * page.cellGap
            height: page.inRows * page.cellHeight + (page.inRows - 1) * page.cellGap
            color: Theme.surface
            Repeater {
                model: page.inCells
                delegate: cellComponent
            }
        }
        Item { width: Theme.margin; height: 1 }
        Rectangle {
            objectName: "home.grid.rta"
            width: page.cellWidth
            height: page.rtaRows * page.cellHeight + (page.rtaRows - 1) * page.cellGap
            color: Theme.surface
            Repeater {
                model: page.rtaCells
                delegate: cellComponent
            }
        }
        Item { width: Theme.margin; height: 1 }
        Rectangle {
            objectName: "home.grid.out"
            width: page.outColumns * page.cellWidth + (page.outColumns - 1) * page.cellGap
            height: page.outRows * page.cellHeight + (page.outRows - 1) * page.cellGap
            color: Theme.surface
            Repeater {
                model: page.outCells
                delegate: cellComponent
            }
        }
        Column {
            width: page.labelWidth
            spacing: page.cellGap
            Repeater {
                model: page.outRows
                Item {
                    width: page.labelWidth
                    height: page.cellHeight
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            objectName: "home.outLabel." + index
                            x: Theme.spacing
                            text: "Output " + (index + 1)
                            textFormat: Text.PlainText
                            color: Theme.textSecondary
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.labelSize
                        }
                        // The output's name on up to two lines, whole on hover when even that is short.
                        Text {
                            id: outName
                            objectName: "home.outName." + index
                            readonly property var layout: page.captionLayout(page.outputNames[index], width,
                                                                             2 * Theme.captionSize * 1.2)
                            x: Theme.spacing
                            width: page.labelWidth - Theme.spacing
                            text: layout.text
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            maximumLineCount: layout.lines
                            lineHeight: page.captionLineHeight
                            elide: Text.ElideRight
                            color: Theme.text
                            font.family: Theme.fontFamily
                            font.pixelSize: layout.size
                            MouseArea {
                                anchors.fill: parent
                                hoverEnabled: true
                                acceptedButtons: Qt.NoButton
                                onContainsMouseChanged: {
                                    if (containsMouse && outName.truncated)
                                        page.showTip(outName, page.outputNames[index])
                                    else
                                        page.hideTip(page.outputNames[index])
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        id: tip
        objectName: "home.tip"
        property alias text: tipText.text
        visible: false
        z: 10
        width: tipText.implicitWidth + 2 * Theme.spacing
        height: tipText.implicitHeight + Theme.spacing
        radius: Theme.radius
        color: Theme.surfaceHigh
        border.width: 1 * Theme.s
        border.color: Theme.outline
        Text {
            id: tipText
            anchors.centerIn: parent
            textFormat: Text.PlainText
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySize
        }
    }

    // Configuration mode over the grids.
    Loader {
        id: configLayer
        objectName: "home.configLayer"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: grids.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: Theme.margin
        active: page.configMode
        source: "ConfigOverlay.qml"
    }
}
