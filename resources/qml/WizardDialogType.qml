import QtQuick 2.15
import WizardDialogProvider 1.0
import "."
import "components"

// A message or progress page of the wizard: its heading, picture and text;
// Next, where the state has one, sends the state's own word to the wizard.
WizardPageFrame {
    id: page
    objectName: "wizard.dialog"
    // A placeholder of the description never shows; the wizard's title says
    // what the page is about.
    heading: provider.headingPlaceholder ? "" : provider.heading
    titleFirst: provider.titleFirst
    showNext: provider.svNextVal !== ""
    nextText: provider.svNextVal
    nextEvent: provider.svNextVal

    WizardDialogProvider { id: provider }
    Component.onCompleted: provider.wizardState = page.wizardState

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 2 * Theme.spacing
        Spinner {
            objectName: "wizard.dialog.spinner"
            // The wizard works on its own until it moves on.
            visible: provider.working
            width: 48 * Theme.s
            height: 48 * Theme.s
        }
        Image {
            objectName: "wizard.dialog.image"
            visible: provider.imageSrc !== ""
            source: provider.imageSrc === "" ? "" : provider.imageSrc.indexOf(":") > 0 ? provider.imageSrc
                                                                                      : "qrc:" + provider.imageSrc
            width: Math.min(480 * Theme.s, implicitWidth)
            height: Math.min(270 * Theme.s, implicitHeight)
            fillMode: Image.PreserveAspectFit
        }
        Text {
            objectName: "wizard.dialog.text"
            width: parent.width
            visible: text !== ""
            text: page.lines(provider.displayText)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.valueSize
        }
    }
}
