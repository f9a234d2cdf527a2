import QtQuick 2.15
import Zq8Settings 1.0
import "."
import "components"

// A mixer or router: one gain fader per state variable the block keeps,
// each with the level of its input, and the level of the mixer's output.
ScreenFrame {
    id: screen
    objectName: "page.Mixers"
    pageName: "mixer"
    blockName: {
        var chosen = settings.value("Data/MixerType", "")
        return chosen !== "" ? chosen : (store ? store.poName() : "")
    }

    // Channels of the meter blocks the mixers read.
    readonly property var meterChannels: ({"InputMeters": 7, "Meters123": 3, "MetersABC": 3, "MidMeters": 6,
                                           "InMeters": 3})
    readonly property var meters: screen.config.meterPO(screen.blockType).split(":")
    readonly property string inputMeters: meters.length > 0 ? meters[0] : ""
    readonly property string masterMeters: meters.length > 1 ? meters[1] : ""
    readonly property int row: store ? store.channelIndex() + 1 : 1
    // The mixer's last input carries the signal generator, which is not the user's to mix.
    readonly property int generatorInput: screen.className === "zelMoravexMixer"
                                          ? parseInt(screen.config.value("Attributes/NumInputs")) || 0 : 0
    readonly property var gains: screen.config.mixerSVList().filter(function(sv) {
        return screen.generatorInput === 0 || screen.inputOf(sv) !== screen.generatorInput
    })
    readonly property string picture: {
        var route = screen.config.value("Attributes/RouteMix")
        if (route === "")
            return ""
        var inGrid = screen.channelName.indexOf("Input") === 0
        return screen.config.routerImage((inGrid ? "In:" : "Mid:") + route)
    }

    function inputOf(svName) {
        var match = /Input_(\d+)/.exec(svName)
        return match ? parseInt(match[1]) : 0
    }
    function hasMeter(block, channel) {
        return block !== "" && channel >= 1 && channel <= (meterChannels[block] || 0)
    }

    Zq8Settings { id: settings }

    Image {
        id: routing
        objectName: "mixer.picture"
        anchors.top: parent.top
        anchors.right: parent.right
        width: 240 * Theme.s
        height: 135 * Theme.s
        fillMode: Image.PreserveAspectFit
        visible: screen.picture !== ""
        source: screen.picture !== "" ? "qrc:" + screen.picture : ""
    }

    // The strips stand as tall as the page lets them, above the scroll bar.
    readonly property real stripHeight: Math.max(240 * Theme.s, stripView.parent.height - stripView.y
                                                                - 2 * Theme.spacing)
    readonly property real faderHeight: stripHeight - Theme.labelSize - 4 * Theme.spacing

    // The inputs' strips, swiped sideways (the bar under them shows it) when they do not fit beside the output.
    Flickable {
        id: stripView
        objectName: "mixer.strips"
        anchors.left: parent.left
        anchors.right: master.left
        anchors.rightMargin: 2 * Theme.spacing
        anchors.top: routing.visible ? routing.bottom : parent.top
        anchors.topMargin: routing.visible ? Theme.spacing : 0
        height: strips.height
        contentWidth: strips.width
        contentHeight: strips.height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            id: strips
            spacing: 2 * Theme.spacing
            Repeater {
                model: screen.gains
                delegate: Rectangle {
                    readonly property int input: screen.inputOf(modelData)
                    objectName: "mixer.strip." + index
                    width: Math.max(stripName.implicitWidth, stripControls.width) + 2 * Theme.spacing
                    height: screen.stripHeight
                    radius: Theme.radius
                    color: Theme.surface
                    Text {
                        id: stripName
                        anchors.top: parent.top
                        anchors.topMargin: Theme.spacing
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: parent.input > 0 ? "Input " + parent.input : modelData
                        textFormat: Text.PlainText
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.labelSize
                        font.weight: Font.Medium
                    }
                    Row {
                        id: stripControls
                        anchors.top: stripName.bottom
                        anchors.topMargin: Theme.spacing
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: Theme.spacing
                        GainFader {
                            objectName: "mixer.fader." + index
                            height: screen.faderHeight
                            poName: screen.blockName
                            svName: modelData
                        }
                        LevelMeter {
                            objectName: "mixer.inputMeter." + index
                            visible: screen.hasMeter(screen.inputMeters, input)
                            height: screen.faderHeight
                            poName: visible ? screen.inputMeters : ""
                            svName: visible ? "Channel_" + input + "_Level" : ""
                            barWidth: 12 * Theme.s
                        }
                    }
                }
            }
        }
    }
    ScrollBar {
        objectName: "mixer.strips.scroll"
        flickable: stripView
        horizontal: true
        y: stripView.y + stripView.height + Theme.spacing
    }
    Rectangle {
        id: master
        objectName: "mixer.master"
        anchors.right: parent.right
        anchors.top: routing.visible ? routing.bottom : parent.top
        anchors.topMargin: routing.visible ? Theme.spacing : 0
        visible: screen.hasMeter(screen.masterMeters, screen.row)
        width: visible ? 80 * Theme.s : 0
        height: screen.stripHeight
        radius: Theme.radius
        color: Theme.surfaceRaised
        Text {
            id: masterName
            anchors.top: parent.top
            anchors.topMargin: Theme.spacing
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Out"
            textFormat: Text.PlainText
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.labelSize
            font.weight: Font.Medium
        }
        LevelMeter {
            objectName: "mixer.masterMeter"
            anchors.top: masterName.bottom
            anchors.topMargin: Theme.spacing
            anchors.horizontalCenter: parent.horizontalCenter
            height: screen.faderHeight
            barWidth: 16 * Theme.s
            poName: parent.visible ? screen.masterMeters : ""
            svName: parent.visible ? "Channel_" + screen.row + "_Level" : ""
        }
    }
}
