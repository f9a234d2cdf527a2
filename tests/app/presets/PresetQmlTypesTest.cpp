// The presets screen's models as QML makes them: the device's slots (with no
// device chosen it connects nowhere) and the preset files of the
// application-data folder.

#include "startup/QmlTypeRegistration.h"
#include "appsupport/ClientTest.h"
#include "appsupport/FakeNetworkInterfaces.h"
#include "startup/ClientStartup.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Makes a small QML page with both preset models and checks them through the plain item-model
// interface. The fixture installs the fake network interfaces before the test body runs. The body
// then sets the model paths and registers the types before the engine loads a page that imports
// them.
class PresetQmlTypesTest : public KstTest::ClientTest
{
protected:
    PresetQmlTypesTest() { NetworkInterfaces::setApplication(KstTest::FakeNetworkInterfaces::quiet()); }
};

TEST_F(PresetQmlTypesTest, APageMakesBothModelsWithTheirRoles)
{
    const QString data = sandbox.applicationDataFolder();
    QDir().mkpath(data);
    // The paths come before the page because its onCompleted handler runs populateModel() while
    // create() is still working.
    ClientStartup::setModelPaths(data);
    registerQmlTypes();
    QQmlEngine engine;
    QQmlComponent page(&engine);
    page.setData("import QtQml 2.0\n"
                 "import DevicePresetModel 1.0\n"
                 "import FileSystemModel 1.0\n"
                 "QtObject {\n"
                 "  property DevicePresetModel slots: DevicePresetModel {}\n"
                 "  property FileSystemModel files: FileSystemModel { Component.onCompleted: populateModel() }\n"
                 "  property string free: files.availablePresetName(\"Show\")\n"
                 "}\n",
                 QUrl());
    // create() returns null when the QML has errors, so the assertion prints errorString().
    // Declared after the engine, root is destroyed before it.
    std::unique_ptr<QObject> root(page.create());
    ASSERT_TRUE(root) << page.errorString().toStdString();
    const auto* presetSlots = qobject_cast<QAbstractItemModel*>(root->property("slots").value<QObject*>());
    ASSERT_TRUE(presetSlots);
    // Roles count up from Qt::UserRole, which is 256, so 258 is UserRole + 2.
    EXPECT_EQ(presetSlots->roleNames().value(258), "ModelPresetId");
    EXPECT_EQ(presetSlots->rowCount(), 0);
    const auto* files = qobject_cast<QAbstractItemModel*>(root->property("files").value<QObject*>());
    ASSERT_TRUE(files);
    EXPECT_EQ(files->roleNames().value(257), "ModelPresetName");
    EXPECT_EQ(root->property("free").toString(), QStringLiteral("Show"));
    // The test itself makes only the parent folder.
    EXPECT_TRUE(QDir(data + "/LocalPresets").exists());
}

} // namespace
