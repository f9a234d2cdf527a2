pragma Singleton
import QtQuick 2.15

// Every size, colour and font of the screens (docs/ui-style.md). Sizes are
// pixels at 96 dpi, scaled by the screen's logical dpi.
QtObject {
    readonly property real s: Math.max(1, typeof screenDpiX === "number" ? screenDpiX : 1)
    readonly property real u: 8 * s

    // Regions.
    readonly property real topBarHeight: 48 * s
    readonly property real bottomStripHeight: 32 * s
    readonly property real margin: 16 * s
    readonly property real gutter: 8 * s
    readonly property real spacing: 8 * s
    readonly property real screenHeaderHeight: 56 * s

    // Controls.
    readonly property real hitSize: 44 * s
    readonly property real buttonHeight: 44 * s
    readonly property real buttonMinWidth: 88 * s
    readonly property real listRowHeight: 56 * s
    readonly property real fieldHeight: 44 * s
    readonly property real radius: 4 * s
    readonly property real dotSize: 10 * s
    readonly property real ledSize: 12 * s
    readonly property real ruleWidth: 4 * s
    readonly property real dialogWidth: 480 * s

    // Typography.
    readonly property string fontFamily: "DejaVu Sans"
    readonly property string monoFamily: "DejaVu Sans Mono"
    readonly property real captionSize: 11 * s
    // The least a caption shrinks to before it is elided (home block names).
    readonly property real smallCaptionSize: 9 * s
    readonly property real bodySize: 13 * s
    readonly property real labelSize: 13 * s
    readonly property real valueSize: 15 * s
    readonly property real titleSize: 17 * s
    readonly property real headingSize: 22 * s

    // Colour roles.
    readonly property color bg: "#121212"
    readonly property color surface: "#1A1A1A"
    readonly property color surfaceRaised: "#222222"
    readonly property color surfaceHigh: "#2C2C2C"
    readonly property color outline: "#3A3A3A"
    readonly property color divider: "#262626"
    readonly property color text: "#FFFFFF"
    readonly property color textSecondary: "#B3B3B3"
    readonly property color textDisabled: "#666666"
    readonly property color accent: "#2D9CDB"
    readonly property color accentPressed: "#1F7AB0"
    // Text on an accent fill (a selected row): 6:1 against the accent, where white has 3:1.
    readonly property color textOnAccent: "#121212"
    readonly property color ok: "#3DBE5A"
    readonly property color warning: "#F2C12E"
    readonly property color error: "#E5484D"
    readonly property color offline: "#8E7CC3"
    readonly property color meterTrack: "#0C0C0C"
    readonly property color meterLow: "#2FBF4F"
    readonly property color meterMid: "#F2C12E"
    readonly property color meterHigh: "#FF8A1F"
    readonly property color clip: "#FF2D2D"
    readonly property color ledOff: "#333333"
    readonly property color plotBg: "#0E0E0E"
    readonly property color grid: "#2A2A2A"
    readonly property color gridMajor: "#3A3A3A"
    readonly property color scrim: Qt.rgba(0, 0, 0, 0.6)
    readonly property real disabledOpacity: 0.4

    // Bands of the graphs, in order.
    readonly property var bandColors: ["#E341B5", "#4FA3F7", "#5ED38B", "#F5A623", "#B07CF2", "#F25C54", "#3DD6D0",
                                       "#F2E14C", "#8FD14F", "#FF7FA8", "#7F9CF5", "#D98E4A", "#9AD0EC", "#C3E88D"]
    // Meter zones, low to high, as the views pass them to the meters.
    readonly property var meterZoneColors: ["#2FBF4F", "#F2C12E", "#FF8A1F"]
}
