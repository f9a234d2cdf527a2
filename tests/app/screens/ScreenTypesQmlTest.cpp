// The screen models as the QML views make them: each type in a module of its
// own name.

#include "ScreensTestSupport.h"

#include "startup/QmlTypeRegistration.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>

namespace {

// Compiles a small QML page from text and checks that the registered screen models can be made and
// bound inside it. Registration comes first because the page's imports resolve against it;
// create() then makes both models and evaluates the bindings, and the test reads their results
// back as properties of the root object.
class ScreenTypesQmlTest : public KstTest::AppLinkTest
{};

TEST_F(ScreenTypesQmlTest, APageMakesTheHomeModelAndTheCopyPaste)
{
    registerQmlTypes();
    QQmlEngine engine;
    QQmlComponent page(&engine);
    page.setData("import QtQml 2.0\n"
                 "import HomeScreenModel 1.0\n"
                 "import EditModeCopyPaste 1.0\n"
                 "QtObject {\n"
                 "  property HomeScreenModel home: HomeScreenModel {}\n"
                 "  property EditModeCopyPaste copyPaste: EditModeCopyPaste {}\n"
                 "  property bool ready: home.ready\n"
                 "  property bool copied: copyPaste.copy\n"
                 "  property var cell: home.cellInfo(\"out\", 0, 0)\n"
                 "  property var swaps: home.inputRouterSwapOptionsForSlotNum(1)\n"
                 "}\n",
                 QUrl());
    std::unique_ptr<QObject> root(page.create());
    // A type that fails to register or a binding with bad syntax leaves root null; the page's own
    // error text then says which.
    ASSERT_TRUE(root) << page.errorString().toStdString();
    // The test never logs in to a console: the bindings still evaluate, and give false and an
    // empty map.
    EXPECT_FALSE(root->property("ready").toBool());
    EXPECT_FALSE(root->property("copied").toBool());
    EXPECT_TRUE(root->property("cell").toMap().isEmpty());
}

} // namespace
