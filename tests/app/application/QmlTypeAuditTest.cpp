// The client's QML types: each in a module of its own name at 1.0, registered
// in the order the views were written against.

#include "appsupport/ClientTest.h"
#include "startup/QmlTypeRegistration.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml>

#include <gtest/gtest.h>

namespace {

// Registers the QML types once and holds them against this list in two ways. One test looks up
// each type's id in the module of the same name and expects the ids to rise along the list, so
// moving an entry changes what is tested. The other compiles a small page for each name.
const char* const RegisteredTypeOrder[] = {
    "Zq8LED",
    "Zq8Label",
    "Zq8Meter",
    "Zq8Slider",
    "Zq8Button",
    "Zq8TextSV",
    "Zq8EnumSV",
    "Zq8GEQBands",
    "Zq8Settings",
    "Zq8TextField",
    "CustomComboBox",
    "Zq8NumericalSV",
    "FileSystemModel",
    "Zq8PEQGraphItem",
    "Zq8GEQGraphItem",
    "HomeScreenModel",
    "FwUpdateUploader",
    "DevicePresetModel",
    "Zq8ExclusiveGroup",
    "CrossoverGraphItem",
    "Zq8PEQCurvePlotter",
    "ConfigDataProvider",
    "WizardDialProvider",
    "ButtonImageResolver",
    "WizardScreensLoader",
    "WizardDialogProvider",
    "CrossoverCurvePlotter",
    "WizardBrandModelsModel",
    "WizardListViewProvider",
    "WizardBrandListViewModel",
    "DiscoveredDevicesModel",
    "Zq8HwlCurvePlotter",
    "Zq8HwlGraphItem",
    "WizardHwlGraphProvider",
    "AppDataStore",
    "Fader",
    "EditModeCopyPaste",
    "TuningFileListModel",
    "BrandListModel",
    "CrossoverBandInfoProvider",
    "ApplicationUpdater",
    "FirmwareUpdater",
};

class QmlTypeAuditTest : public KstTest::ClientTest
{
protected:
    // Runs once before the suite's first test; QML registrations belong to the whole process, so
    // both tests share them.
    static void SetUpTestSuite() { registerQmlTypes(); }
};

TEST_F(QmlTypeAuditTest, TheTypesAreRegisteredInTheirOrder)
{
    EXPECT_EQ(std::size(RegisteredTypeOrder), 42u);
    // Valid ids start at 0, so the first type passes against -1.
    int previous = -1;
    const char* previousName = "";
    for (const char* name : RegisteredTypeOrder) {
        const int id = qmlTypeId(name, 1, 0, name);
        if (id < 0) {
            ADD_FAILURE() << name << " is not registered as " << name << " 1.0";
            // Leaves previous alone, so the next name is compared with the last type that was
            // found.
            continue;
        }
        EXPECT_GT(id, previous) << name << " is registered before " << previousName;
        previous = id;
        previousName = name;
    }
}

TEST_F(QmlTypeAuditTest, EachTypeImportsAsItsOwnModule)
{
    QQmlEngine engine;
    for (const char* name : RegisteredTypeOrder) {
        // Compiled, never made: a type is found through its module alone.
        QQmlComponent page(&engine);
        // arg replaces both places of %1: "Fader" gives "import Fader 1.0 as Module" and
        // "Module.Fader {}". The inner Component holds the type back from being created, while its
        // name must still resolve.
        page.setData(QStringLiteral("import QtQml 2.0\n"
                                    "import %1 1.0 as Module\n"
                                    "QtObject { property Component made: Component { Module.%1 {} } }\n")
                         .arg(QLatin1String(name))
                         .toUtf8(),
                     QUrl());
        EXPECT_EQ(page.status(), QQmlComponent::Ready) << name << ": " << page.errorString().toStdString();
    }
}

} // namespace
