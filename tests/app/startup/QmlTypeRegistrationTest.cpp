// The client's QML types, each in a module of its own name: a page creates
// its own settings object, reads the device password plain and makes the
// state-variable bindings, the uploader, the data store and the discovery list.

#include "startup/QmlTypeRegistration.h"
#include "appsupport/ClientTest.h"
#include "appsupport/FakeNetworkInterfaces.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <QAbstractItemModel>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Compiles two small QML pages from strings and inspects the objects they create through Qt's
// property system, so module names, type names and properties are exercised as a page would use
// them. Each test registers the types, builds an engine and a component, creates the root and only
// then reads its properties. Settings are the state shared between C++ and the page: the first
// test stores one value before creation and reads another back afterwards.
class QmlTypeRegistrationTest : public KstTest::ClientTest
{
protected:
    // The discovery list's watchdog reads made-up interfaces, with nowhere to broadcast.
    QmlTypeRegistrationTest() { NetworkInterfaces::setApplication(KstTest::FakeNetworkInterfaces::quiet()); }
};

TEST_F(QmlTypeRegistrationTest, APageMakesTheClientsObjectsAndSeesThePasswordPlain)
{
    registerQmlTypes();
    // Must be stored before page.create(), because the page's password binding reads the setting
    // while the root is being created.
    Zq8Settings().setValue(SettingsKeys::CurrentDevicePassword, QStringLiteral("Quiet Harbour"));
    QQmlEngine engine;
    QQmlComponent page(&engine);
    // The backslashes pass through two parsers: four in this literal become two in the QML source,
    // and QML reads those as one, which gives the single backslashes checked below.
    page.setData("import QtQml 2.0\n"
                 "import Zq8Settings 1.0\n"
                 "import ApplicationUpdater 1.0\n"
                 "import FirmwareUpdater 1.0\n"
                 "import FwUpdateUploader 1.0\n"
                 "import Zq8TextSV 1.0\n"
                 "import Zq8EnumSV 1.0\n"
                 "import AppDataStore 1.0\n"
                 "import DiscoveredDevicesModel 1.0\n"
                 "QtObject {\n"
                 "  property Zq8Settings settings: Zq8Settings {}\n"
                 "  property string password: settings.value(\"Data/CurrentDevicePassword\")\n"
                 "  property string absent: settings.value(\"Data/DelayType\", \"none\")\n"
                 "  property Zq8TextSV name: Zq8TextSV { poName: \"NPO\"; svName: \"Node\\\\SV\\\\DeviceName\" }\n"
                 "  property Zq8EnumSV mute: Zq8EnumSV { poName: \"ZoneGains\"; svName: \"Channel_1_Mute\" }\n"
                 "  property FwUpdateUploader uploader: FwUpdateUploader {}\n"
                 "  property AppDataStore store: AppDataStore { wizardActive: true }\n"
                 "  property string liftTimes: store.getJsonArray(\"Hwl\", \"LiftTime\")\n"
                 "  property DiscoveredDevicesModel devices: DiscoveredDevicesModel {}\n"
                 "  Component.onCompleted: settings.setValue(\"Data/MixerType\", \"InMixer2\")\n"
                 "}\n",
                 QUrl());
    // create() returns null when the source has an error or an import is unknown, so the assertion
    // prints the component's errors. The root is declared after the engine and is therefore
    // destroyed before it.
    std::unique_ptr<QObject> root(page.create());
    ASSERT_TRUE(root) << page.errorString().toStdString();
    EXPECT_EQ(root->property("password").toString(), QStringLiteral("Quiet Harbour"));
    EXPECT_EQ(root->property("absent").toString(), QStringLiteral("none"));
    // A separate settings object sees what the page wrote, and onCompleted has already run when
    // create() returns.
    EXPECT_EQ(Zq8Settings().value(SettingsKeys::MixerType).toString(), QStringLiteral("InMixer2"));
    const QObject* name = root->property("name").value<QObject*>();
    ASSERT_TRUE(name);
    EXPECT_EQ(name->property("svName").toString(), QStringLiteral("Node\\SV\\DeviceName"));
    EXPECT_EQ(name->property("entityName").toString(), QStringLiteral("TSV"));
    const QObject* mute = root->property("mute").value<QObject*>();
    ASSERT_TRUE(mute);
    EXPECT_EQ(mute->property("enums").toStringList(), QStringList());
    EXPECT_TRUE(root->property("uploader").value<QObject*>());
    const auto* devices = qobject_cast<QAbstractItemModel*>(root->property("devices").value<QObject*>());
    ASSERT_TRUE(devices);
    // Qt::UserRole is 256, so 261 is UserRole + 5; moving this role to another position changes
    // its number and fails here.
    EXPECT_EQ(devices->roleNames().value(261), "hardwareVersion");
    EXPECT_EQ(root->property("liftTimes").toString(),
              QStringLiteral(R"([{"high":60,"low":5,"range":"0"},{"high":300,"low":60,"range":"1"},)"
                             R"({"high":3600,"low":300,"range":"2"}])"));
}

TEST_F(QmlTypeRegistrationTest, TheTuningPageFindsItsModels)
{
    // Registered here as well so that the test can run alone; when both tests share a process the
    // call is made twice and has to tolerate that.
    registerQmlTypes();
    QQmlEngine engine;
    QQmlComponent page(&engine);
    page.setData("import QtQml 2.0\n"
                 "import TuningFileListModel 1.0\n"
                 "import BrandListModel 1.0\n"
                 "QtObject {\n"
                 "  property BrandListModel brands: BrandListModel {}\n"
                 "  Component.onCompleted: brands.onBrandList([\"Show All\", \"Ormun\"])\n"
                 "}\n",
                 QUrl());
    std::unique_ptr<QObject> root(page.create());
    ASSERT_TRUE(root) << page.errorString().toStdString();
    const auto* brands = root->property("brands").value<QAbstractItemModel*>();
    ASSERT_TRUE(brands);
    EXPECT_EQ(brands->rowCount(), 2);
}

} // namespace
