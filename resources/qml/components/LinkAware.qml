import QtQuick 2.15
import Zq8Label 1.0
import ".."

// The frame of a control bound to one state variable: disabled and faded
// from the moment its binding reports the connection lost until the next
// login.
Item {
    id: frame

    // The control's binding (a Zq8Control).
    property QtObject backend: null
    property bool linked: true

    enabled: linked
    opacity: linked ? 1 : Theme.disabledOpacity

    Connections {
        target: frame.backend
        ignoreUnknownSignals: true
        function onConnectionLost() { frame.linked = false }
    }
    // Named nothing, it sends nothing: it only hears of every login.
    Zq8Label {
        onOxaNetReady: {
            frame.linked = true
            if (frame.backend)
                frame.backend.connectionAvailable = true
        }
    }
}
