import QtQuick 2.15
import Zq8Settings 1.0
import WizardTransitions 1.0
import Zq8TextSV 1.0
import ".."

// The frame of every wizard page: the heading (the page's own, else the
// wizard's title; with titleFirst the title whenever the wizard gives one,
// else the page's heading), the page's content, the wizard's status in the error
// colour when it says something, and the footer with Exit on the left and
// Next on the right, Back beside it where the state can go back. Next, Back
// ("Previous") and Exit are written to the wizard's event. The wizard writes
// a line break as a backslash and "n", in the title and the status alike.
Item {
    id: wizardPage

    property string heading: ""
    // The page's heading is a generic one: the wizard's title says more.
    property bool titleFirst: false
    property bool showNext: true
    property bool nextEnabled: true
    property string nextText: "Next"
    // The word Next writes into the wizard's event.
    property string nextEvent: "Next"
    readonly property string title: titleText.value
    // The state the page shows: the main view's, else the one the loader last recorded.
    readonly property string wizardState: {
        if (typeof root !== "undefined" && root.currentWizardState !== undefined && root.currentWizardState !== "")
            return root.currentWizardState
        return settings.value("Wizard/CurrentState", "")
    }
    default property alias content: body.data

    signal exitClicked()

    function sendEvent(word) {
        event.setValueWithoutFeedback(word)
    }
    // The wizard's text with its written line breaks made real ones.
    function lines(text) {
        return text.split("\\n").join("\n")
    }
    // Exit ends the wizard; pages with nothing to end handle exitClicked themselves.
    property bool exitEndsWizard: true

    Zq8Settings { id: settings }
    WizardTransitions {
        id: transitions
        wizardState: wizardPage.wizardState
    }
    Zq8TextSV {
        id: event
        poName: "NPO"
        svName: "Node\\Wizard\\SV\\WizardEvent"
        Component.onCompleted: componentCompleted()
    }
    Zq8TextSV {
        id: titleText
        poName: "NPO"
        svName: "Node\\Wizard\\SV\\TitleString"
        Component.onCompleted: componentCompleted()
    }
    Zq8TextSV {
        id: status
        poName: "NPO"
        svName: "Node\\Wizard\\SV\\WizardStatus"
        Component.onCompleted: componentCompleted()
    }

    Text {
        id: headingText
        objectName: "wizard.heading"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        text: wizardPage.lines(wizardPage.titleFirst && wizardPage.title.trim() !== "" ? wizardPage.title
                               : wizardPage.heading !== "" ? wizardPage.heading : wizardPage.title)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.headingSize
        font.bold: true
    }
    Item {
        id: body
        objectName: "wizard.body"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: headingText.bottom
        anchors.topMargin: 2 * Theme.spacing
        anchors.bottom: statusText.visible ? statusText.top : footer.top
        anchors.bottomMargin: 2 * Theme.spacing
    }
    Text {
        id: statusText
        objectName: "wizard.status"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footer.top
        anchors.bottomMargin: Theme.spacing
        visible: status.value !== ""
        text: wizardPage.lines(status.value)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.error
        font.family: Theme.fontFamily
        font.pixelSize: Theme.valueSize
    }
    Item {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Theme.buttonHeight
        PushButton {
            objectName: "wizard.exit"
            anchors.left: parent.left
            text: "Exit"
            onClicked: {
                if (wizardPage.exitEndsWizard)
                    wizardPage.sendEvent("Exit")
                wizardPage.exitClicked()
            }
        }
        // Back stays beside Next's place when Next is hidden: a second click
        // meant for Next must not land on Back.
        PushButton {
            objectName: "wizard.back"
            anchors.right: parent.right
            anchors.rightMargin: next.width + Theme.spacing
            visible: transitions.takesPrevious
            text: "Back"
            onClicked: wizardPage.sendEvent("Previous")
        }
        PushButton {
            id: next
            objectName: "wizard.next"
            anchors.right: parent.right
            kind: "primary"
            visible: wizardPage.showNext
            enabled: wizardPage.nextEnabled
            text: wizardPage.nextText
            onClicked: wizardPage.sendEvent(wizardPage.nextEvent)
        }
    }
}
