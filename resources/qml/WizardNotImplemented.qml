import QtQuick 2.15
import "."
import "components"

// A wizard state this application has no page for.
WizardPageFrame {
    objectName: "wizard.notImplemented"
    showNext: false

    Text {
        objectName: "wizard.notImplemented.text"
        anchors.left: parent.left
        anchors.right: parent.right
        text: "This state is not implemented in app. Please refer to the front panel of the hardware for more info."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.valueSize
    }
}
