import QtQuick 2.15
import "components"

PlaceholderPage {
    objectName: "page.ScreenOutputMeters"
    screenName: "ScreenOutputMeters"
}
