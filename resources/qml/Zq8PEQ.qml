import QtQuick 2.15
import "components"

PlaceholderPage {
    objectName: "page.PEQ"
    screenName: "PEQ"
}
