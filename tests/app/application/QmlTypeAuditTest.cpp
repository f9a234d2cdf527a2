// The client's QML types: each in a module of its own name at 1.0, registered
// in the order the views were written against.

#include "appsupport/ClientTest.h"
#include "startup/QmlTypeRegistration.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSet>
#include <QtQml>

#include <gtest/gtest.h>

#include <iostream>

namespace {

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

// Types whose classes are not in the client yet (the graphs and the presets
// models). A type of this list that is registered is audited like the others;
// one that is not is reported, not failed. Take a name out when its class lands.
const QSet<QString> TypesNotYetInTheClient = {
    "Zq8GEQBands",        "FileSystemModel",   "Zq8PEQGraphItem",    "Zq8GEQGraphItem",
    "DevicePresetModel",  "CrossoverGraphItem", "Zq8PEQCurvePlotter", "CrossoverCurvePlotter",
    "Zq8HwlCurvePlotter", "Zq8HwlGraphItem",   "CrossoverBandInfoProvider",
};

class QmlTypeAuditTest : public KstTest::ClientTest
{
protected:
    static void SetUpTestSuite() { registerQmlTypes(); }
};

TEST_F(QmlTypeAuditTest, TheTypesAreRegisteredInTheirOrder)
{
    EXPECT_EQ(std::size(RegisteredTypeOrder), 42u);
    int previous = -1;
    const char* previousName = "";
    QStringList notYet;
    for (const char* name : RegisteredTypeOrder) {
        const int id = qmlTypeId(name, 1, 0, name);
        if (id < 0) {
            if (TypesNotYetInTheClient.contains(name))
                notYet << name;
            else
                ADD_FAILURE() << name << " is not registered as " << name << " 1.0";
            continue;
        }
        EXPECT_GT(id, previous) << name << " is registered before " << previousName;
        previous = id;
        previousName = name;
    }
    if (!notYet.isEmpty())
        std::cout << "Not in the client yet: " << notYet.join(", ").toStdString() << std::endl;
}

TEST_F(QmlTypeAuditTest, EachTypeImportsAsItsOwnModule)
{
    QQmlEngine engine;
    for (const char* name : RegisteredTypeOrder) {
        if (qmlTypeId(name, 1, 0, name) < 0 && TypesNotYetInTheClient.contains(name))
            continue;
        // Compiled, never made: a type is found through its module alone.
        QQmlComponent page(&engine);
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
