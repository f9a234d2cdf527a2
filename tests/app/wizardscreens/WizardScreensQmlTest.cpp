// A wizard page makes its models from QML: the types are registered under
// their own names and read their description files.

#include "appsupport/ClientTest.h"
#include "appsupport/QtPrinters.h"
#include "startup/QmlTypeRegistration.h"

#include <QAbstractItemModel>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Compiles a small QML page from a string and creates it, so that the registered types, their
// imports and their properties are exercised together as a real page would use them. The page sets
// a state or brand on each model, and bindings on the root object copy some of the results out.
// The test then reads the root's properties by name and never touches the C++ classes directly.
class WizardScreensQmlTest : public KstTest::ClientTest
{};

TEST_F(WizardScreensQmlTest, APageMakesTheLoaderAndItsModels)
{
    // Must come before setData, because the component resolves its imports while it compiles the
    // text.
    registerQmlTypes();
    QQmlEngine engine;
    QQmlComponent page(&engine);
    page.setData(
        "import QtQml 2.0\n"
        "import WizardScreensLoader 1.0\n"
        "import WizardDialProvider 1.0\n"
        "import WizardDialogProvider 1.0\n"
        "import WizardHwlGraphProvider 1.0\n"
        "import WizardListViewProvider 1.0\n"
        "import WizardBrandListViewModel 1.0\n"
        "import WizardBrandModelsModel 1.0\n"
        "QtObject {\n"
        "  property WizardScreensLoader loader: WizardScreensLoader { wizardStateQml: \"GainUp\" }\n"
        "  property WizardDialProvider dial: WizardDialProvider { wizardState: \"SetFilters\" }\n"
        "  property WizardDialogProvider dialog: WizardDialogProvider { wizardState: \"GainDown\" }\n"
        "  property WizardHwlGraphProvider graph: WizardHwlGraphProvider { wizardState: \"GainUp\" }\n"
        "  property WizardListViewProvider menu: WizardListViewProvider { wizardState: \"Inactive = 0\" }\n"
        "  property WizardBrandListViewModel brands: WizardBrandListViewModel { wizardState: \"SelectMainSpeaker\" }\n"
        "  property WizardBrandModelsModel models: WizardBrandModelsModel { brand: \"A\" }\n"
        "  property string page: loader.wizardStateQml\n"
        "  property string control: dial.dialOrSlider\n"
        "  property string next: dialog.svNextVal\n"
        "  property string picture: graph.imageSrc\n"
        "}\n",
        QUrl());
    // create() returns null when the text fails to compile or an object cannot be made, and
    // errorString then tells why. The caller owns the root, and since it is declared after the
    // engine it is destroyed before it.
    std::unique_ptr<QObject> root(page.create());
    ASSERT_TRUE(root) << page.errorString().toStdString();
    EXPECT_EQ(root->property("page").toString(), QStringLiteral("WizardHwlGraphType.qml"));
    EXPECT_EQ(root->property("control").toString(), QStringLiteral("slider"));
    EXPECT_EQ(root->property("next").toString(), QStringLiteral("Next"));
    EXPECT_EQ(root->property("picture").toString(), QStringLiteral("qrc:/images/Wizards/RaiseMixerOutputs.png"));
    const auto* menu = qobject_cast<QAbstractItemModel*>(root->property("menu").value<QObject*>());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->rowCount(), 7);
    // Delegates reach a row's fields by role name, so changing this name or its offset breaks the
    // pages without any compile error.
    EXPECT_EQ(menu->roleNames().value(Qt::UserRole + 4), QByteArray("listViewElementCrossoverCode"));
    // For the two brand models only their creation is checked, not their rows.
    EXPECT_TRUE(root->property("brands").value<QObject*>());
    EXPECT_TRUE(root->property("models").value<QObject*>());
}

} // namespace
