#include "startup/QmlTypeRegistration.h"

#include "controls/Zq8EnumSV.h"
#include "controls/Zq8TextSV.h"
#include "discovery/DiscoveredDevicesModel.h"
#include "screens/ButtonImageResolver.h"
#include "settings/ConfigDataProvider.h"
#include "settings/Zq8Settings.h"
#include "store/AppDataStore.h"
#include "tuningfiles/TuningFileListModel.h"
#include "updates/ApplicationUpdater.h"
#include "updates/FirmwareUpdater.h"
#include "updates/FwUpdateUploader.h"
#include "wizardscreens/BrandListModel.h"
#include "wizardscreens/WizardBrandListViewModel.h"
#include "wizardscreens/WizardBrandModelsModel.h"
#include "wizardscreens/WizardDialProvider.h"
#include "wizardscreens/WizardDialogProvider.h"
#include "wizardscreens/WizardHwlGraphProvider.h"
#include "wizardscreens/WizardListViewProvider.h"
#include "wizardscreens/WizardScreensLoader.h"

#include <QtQml>

namespace {

template <typename Type>
void registerType(const char* name)
{
    qmlRegisterType<Type>(name, 1, 0, name);
}

} // namespace

void registerQmlTypes()
{
    // In this order; a type's place in the list is kept when others join it.
    registerType<Zq8TextSV>("Zq8TextSV");
    registerType<Zq8EnumSV>("Zq8EnumSV");
    registerType<Zq8Settings>("Zq8Settings");
    registerType<FwUpdateUploader>("FwUpdateUploader");
    registerType<ConfigDataProvider>("ConfigDataProvider");
    registerType<WizardDialProvider>("WizardDialProvider");
    registerType<ButtonImageResolver>("ButtonImageResolver");
    registerType<WizardScreensLoader>("WizardScreensLoader");
    registerType<WizardDialogProvider>("WizardDialogProvider");
    registerType<WizardBrandModelsModel>("WizardBrandModelsModel");
    registerType<WizardListViewProvider>("WizardListViewProvider");
    registerType<WizardBrandListViewModel>("WizardBrandListViewModel");
    registerType<DiscoveredDevicesModel>("DiscoveredDevicesModel");
    registerType<WizardHwlGraphProvider>("WizardHwlGraphProvider");
    registerType<AppDataStore>("AppDataStore");
    registerType<TuningFileListModel>("TuningFileListModel");
    registerType<BrandListModel>("BrandListModel");
    registerType<ApplicationUpdater>("ApplicationUpdater");
    registerType<FirmwareUpdater>("FirmwareUpdater");
}
