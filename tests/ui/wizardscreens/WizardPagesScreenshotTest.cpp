// Minimal wizard pages in a real window, one per kind of page model (dialog,
// list, brand list), on the setup wizard's states of a model host: each page
// shows what its model holds, and its picture is kept for a look by eye.

#include "app/wizardscreens/WizardHostTest.h"
#include "appsupport/MainWindowDriver.h"
#include "startup/QmlTypeRegistration.h"

#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

using KstTest::waitUntil;
using KstTest::WizardScreen;
using KstTest::write;

// Heading, then the rows of the page's model (or its dialog's texts).
const char* const PageSource = R"(
import QtQuick 2.15
import QtQuick.Window 2.15
import WizardDialogProvider 1.0
import WizardListViewProvider 1.0
import WizardBrandListViewModel 1.0
Window {
    id: window
    width: 640; height: 480; visible: true; color: "#121212"
    property string kind
    property string wizardState
    property var provider: kind === "dialog" ? dialog : kind === "list" ? list : brands
    WizardDialogProvider { id: dialog; wizardState: window.kind === "dialog" ? window.wizardState : "" }
    WizardListViewProvider { id: list; wizardState: window.kind === "list" ? window.wizardState : "" }
    WizardBrandListViewModel { id: brands; wizardState: window.kind === "brands" ? window.wizardState : "" }
    Column {
        x: 16; y: 16; spacing: 8
        Text {
            objectName: "heading"
            text: window.provider.heading; color: "white"; textFormat: Text.PlainText
            font.family: "DejaVu Sans"; font.pixelSize: 22; font.bold: true
        }
        Text {
            text: window.kind === "dialog" ? dialog.displayText + "\n" + dialog.buttonText : ""
            color: "white"; textFormat: Text.PlainText; font.family: "DejaVu Sans"; font.pixelSize: 13
        }
        ListView {
            objectName: "rows"
            width: 600; height: 380; spacing: 4
            model: window.kind === "dialog" ? null : window.provider
            delegate: Rectangle {
                width: 600; height: 32; color: "#1E1E1E"
                Text {
                    anchors.verticalCenter: parent.verticalCenter; x: 8
                    text: listViewElementText; color: "white"; textFormat: Text.PlainText
                    font.family: "DejaVu Sans"; font.pixelSize: 13
                }
            }
        }
    }
}
)";

// The fixture makes one page at a time from PageSource and reads it back in two ways: as row texts
// from the list's model, and as pixels from a grab of the window.
class WizardPagesScreenshotTest : public KstTest::WizardHostTest
{
protected:
    // Shows the page of the kind on the state; null when it cannot be made.
    std::unique_ptr<QQuickWindow> show(const QString& kind, const QString& state)
    {
        // Creation runs in two halves so that kind and wizardState are in place before the page's
        // bindings are first evaluated. With a plain create() the providers would first be bound
        // to unset properties and then switch over.
        QQmlComponent component(&engine);
        component.setData(PageSource, QUrl());
        std::unique_ptr<QObject> root(component.beginCreate(engine.rootContext()));
        // The failure is recorded without ending the test, as a function that returns a value
        // cannot use a fatal assertion. The caller has to check the pointer, which the test does
        // with ASSERT_TRUE(page).
        if (!root) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        // Expected kinds are "dialog", "list" and "brands". Another text would still select the
        // brand model as provider, but no provider would be given the state.
        root->setProperty("kind", kind);
        root->setProperty("wizardState", state);
        component.completeCreate();
        // Ownership passes from the plain object pointer to the window pointer, so the page closes
        // when the caller's pointer goes out of scope.
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(root.release()));
        EXPECT_TRUE(window);
        return window;
    }

    // Saves the window's picture as <name>.png in the test's screenshot folder; whether it shows more than its background.
    static bool keepPicture(QQuickWindow& window, const QString& name)
    {
        // The window has to be on screen before it is grabbed. If it is not exposed within the
        // wait, the result is false and no file is written.
        if (!waitUntil([&window] { return window.isExposed(); }))
            return false;
        const QImage picture = window.grabWindow();
        const QString folder = KstTest::MainWindowDriver::screenshotFolder();
        // QImage::save does not create folders, so the path is made first.
        QDir().mkpath(folder);
        picture.save(folder + "/" + name + ".png", "PNG");
        // The bottom right corner stands for the background: the rows start at x 16 and are 600
        // wide, so they end at 616 in a window 640 wide. The picture's own size is used, which
        // also fits a scaled display.
        const QRgb background = picture.pixel(picture.width() - 1, picture.height() - 1);
        // One differing pixel is enough. An evenly coloured picture is scanned to its end and
        // gives false, but it has been saved by then and can still be looked at.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) != background)
                    return true;
        return false;
    }

    // Reads the rows through the list's model property, so it sees the model the QML page really
    // uses, including rows that have no delegate on screen.
    static QStringList rowTexts(QQuickWindow& window)
    {
        const auto* model = window.findChild<QQuickItem*>("rows")->property("model").value<QAbstractItemModel*>();
        QStringList texts;
        // A null model, as the dialog page sets, ends the loop at once and gives an empty list.
        for (int i = 0; model && i < model->rowCount(); ++i)
            texts << model->index(i, 0).data(Qt::UserRole + 1).toString();
        return texts;
    }

    // As a fixture member the engine outlives the pages, which are locals of the test body; QML
    // objects must not outlive their engine.
    QQmlEngine engine;
};

// Walks one setup run through its states in order and opens a page at three of them. Each step
// waits for the state the previous one leads to, so the steps cannot be reordered.
TEST_F(WizardPagesScreenshotTest, TheSetupWizardsDialogListAndBrandPagesShowTheirModels)
{
    // The page source imports the provider modules, so their types must be registered before the
    // first page is compiled.
    registerQmlTypes();
    WizardScreen screen;
    ASSERT_TRUE(screen.awaitState("Inactive = 0"));
    // WizardRunAll is written first so that it already holds "Setup" when the state write starts
    // the wizard.
    write("WizardRunAll", "Setup");
    write("WizardState", "StartSetupWizard");
    ASSERT_TRUE(screen.awaitState("StartSetupWizard")) << screen.current().toStdString();
    {
        auto page = show("dialog", "StartSetupWizard");
        ASSERT_TRUE(page);
        EXPECT_EQ(page->findChild<QObject*>("heading")->property("text").toString(),
                  QStringLiteral("Running Setup wizard..."));
        EXPECT_TRUE(keepPicture(*page, "wizard-dialog-StartSetupWizard"));
    }

    // Nothing is written between StartSetupWizard and this state: the wizard gets here by itself,
    // and only then is "Next" sent.
    ASSERT_TRUE(screen.awaitState("StartSetupWizardWarning")) << screen.current().toStdString();
    write("WizardEvent", "Next");
    ASSERT_TRUE(screen.awaitState("SelectItemsToSetup")) << screen.current().toStdString();
    {
        auto page = show("list", "SelectItemsToSetup");
        ASSERT_TRUE(page);
        // The rows may arrive after the page is complete, so the test waits for more than one
        // before looking at them.
        ASSERT_TRUE(waitUntil([&page] { return rowTexts(*page).size() > 1; }));
        // The row text is in capitals, while the answer given below for the same item is "PA
        // System".
        EXPECT_TRUE(rowTexts(*page).contains("PA SYSTEM")) << rowTexts(*page).join(", ").toStdString();
        EXPECT_TRUE(keepPicture(*page, "wizard-list-SelectItemsToSetup"));
    }

    // A fatal failure inside answer() only leaves answer(), so each call is wrapped to stop the
    // test here as well. The "Stereo" answer is why a first and a second input are both asked for.
    ASSERT_NO_FATAL_FAILURE(answer(screen, "SelectItemsToSetup", "PA System"));
    ASSERT_NO_FATAL_FAILURE(answer(screen, "SelectPaInputFormat", "Stereo"));
    ASSERT_NO_FATAL_FAILURE(answer(screen, "SelectFirstPaInput", "Analog1"));
    ASSERT_NO_FATAL_FAILURE(answer(screen, "SelectSecondPaInput", "Analog2"));
    ASSERT_TRUE(screen.awaitState("SelectMainSpeaker")) << screen.current().toStdString();
    {
        auto page = show("brands", "SelectMainSpeaker");
        ASSERT_TRUE(page);
        ASSERT_TRUE(waitUntil([&page] { return rowTexts(*page).size() > 1; }));
        // The entry for a speaker that is not in the list has to come after all the brands.
        EXPECT_EQ(rowTexts(*page).last(), QStringLiteral("Not listed??"));
        EXPECT_TRUE(keepPicture(*page, "wizard-brands-SelectMainSpeaker"));
    }
}

} // namespace
