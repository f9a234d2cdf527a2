import QtQuick 2.15
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import ".."

// A one-line entry that keeps the user's edit until the user leaves it and
// then hands it on once (taken): on Enter, on Tab, at a press anywhere else
// in the window (the main view calls leave() before it delivers the press),
// when it is hidden and when it goes. Until it is edited, and again once the
// edit is taken, it shows `shown`, the value as its owner holds it; Escape
// puts that back. Quotes and line breaks cannot be typed. `refused` draws the
// error outline.
TextField {
    id: entry

    // The value the entry stands for.
    property string shown: ""
    property bool refused: false
    // Numbers in the readouts' face, names in the body's.
    property bool mono: false
    // The user changed the text since it last showed `shown`.
    property bool edited: false
    // The text is being set by the entry, not typed.
    property bool showing: false

    // An edit left with a text other than `shown`.
    signal taken(string text)

    function show() {
        showing = true
        text = shown
        showing = false
    }
    function commit() {
        if (!edited)
            return
        edited = false
        var typed = text
        show()
        if (typed !== shown)
            taken(typed)
    }
    // What a press elsewhere does: the focus goes, the edit is taken.
    function leave() {
        if (activeFocus)
            focus = false
        commit()
    }

    implicitHeight: Theme.fieldHeight
    validator: LineTextValidator {}
    font.family: mono ? Theme.monoFamily : Theme.fontFamily
    font.pixelSize: mono ? Theme.valueSize : Theme.bodySize
    style: TextFieldStyle {
        textColor: entry.enabled ? Theme.text : Theme.textDisabled
        selectionColor: Theme.accent
        selectedTextColor: Theme.text
        background: Rectangle {
            radius: Theme.radius
            color: Theme.surfaceRaised
            border.width: (entry.refused || entry.activeFocus ? 2 : 1) * Theme.s
            border.color: entry.refused ? Theme.error : entry.activeFocus ? Theme.accent : Theme.outline
        }
    }
    onShownChanged: if (!edited) show()
    onTextChanged: if (!showing) edited = true
    onAccepted: commit()
    onActiveFocusChanged: if (!activeFocus) commit()
    onVisibleChanged: if (!visible) leave()
    Component.onCompleted: show()
    Component.onDestruction: commit()
    // Tab takes the edit also where no other item takes the focus.
    Keys.onTabPressed: {
        commit()
        event.accepted = false
    }
    Keys.onBacktabPressed: {
        commit()
        event.accepted = false
    }
    Keys.onEscapePressed: {
        edited = false
        show()
    }
}

