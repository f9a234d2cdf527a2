/*
 * Makes the client's C++ classes usable from QML: one call of registerQmlTypes hands them to Qt's
 * type registry, one after the other. The creatable ones go through a small template that takes
 * the class and a name; the enum holder beside the button calls Qt directly because it cannot be
 * created. Qt resolves an import when it loads a document, so the call has to come before the
 * engine loads QML that names one of these modules. No object is made here; that happens when QML
 * instantiates a type.
 */
#include "startup/QmlTypeRegistration.h"

#include "controls/CustomComboBox.h"
#include "controls/Fader.h"
#include "controls/Zq8Button.h"
#include "controls/Zq8EnumSV.h"
#include "controls/Zq8ExclusiveGroup.h"
#include "controls/Zq8LED.h"
#include "controls/Zq8Label.h"
#include "controls/Zq8Meter.h"
#include "controls/Zq8NumericalSV.h"
#include "controls/Zq8Slider.h"
#include "controls/Zq8TextField.h"
#include "controls/Zq8TextSV.h"
#include "discovery/DiscoveredDevicesModel.h"
#include "graphs/CrossoverBandInfoProvider.h"
#include "graphs/CrossoverCurvePlotter.h"
#include "graphs/CrossoverGraphItem.h"
#include "graphs/Zq8GEQBands.h"
#include "graphs/Zq8GEQGraphItem.h"
#include "graphs/Zq8HwlCurvePlotter.h"
#include "graphs/Zq8HwlGraphItem.h"
#include "graphs/Zq8PEQCurvePlotter.h"
#include "graphs/Zq8PEQGraphItem.h"
#include "presets/DevicePresetModel.h"
#include "presets/FileSystemModel.h"
#include "screens/ButtonImageResolver.h"
#include "screens/EditModeCopyPaste.h"
#include "screens/HomeScreenModel.h"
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
#include "wizardscreens/WizardTransitions.h"

#include <QtQml>

namespace {

// The class is fixed at compile time, while the name is plain text that nothing compares with it:
// a misspelt name compiles and shows only when a QML import fails. Type has to derive from QObject
// and be constructible without arguments, since QML creates the objects.
template <typename Type>
void registerType(const char* name)
{
    // The name goes in twice, first as the module's URI and last as the element's name, so a
    // document needs one import for each type it uses. As an element's name it has to begin with a
    // capital letter, or Qt refuses the registration.
    qmlRegisterType<Type>(name, 1, 0, name);
}

} // namespace

void registerQmlTypes()
{
    // In this order; a type's place in the list is kept when others join it.
    registerType<Zq8LED>("Zq8LED");
    registerType<Zq8Label>("Zq8Label");
    registerType<Zq8Meter>("Zq8Meter");
    registerType<Zq8Slider>("Zq8Slider");
    // This module ends up with two names, the creatable button and the enum holder registered
    // next; a single import brings both.
    registerType<Zq8Button>("Zq8Button");
    // The kinds of button as ButtonType.SV, ButtonType.Nudge, ... beside the button.
    qmlRegisterUncreatableMetaObject(Zq8Button::staticMetaObject, "Zq8Button", 1, 0, "ButtonType",
                                     QStringLiteral("ButtonType holds the kinds of button only"));
    registerType<Zq8TextSV>("Zq8TextSV");
    registerType<Zq8EnumSV>("Zq8EnumSV");
    registerType<Zq8GEQBands>("Zq8GEQBands");
    registerType<Zq8Settings>("Zq8Settings");
    registerType<Zq8TextField>("Zq8TextField");
    registerType<CustomComboBox>("CustomComboBox");
    registerType<Zq8NumericalSV>("Zq8NumericalSV");
    registerType<FileSystemModel>("FileSystemModel");
    registerType<Zq8PEQGraphItem>("Zq8PEQGraphItem");
    registerType<Zq8GEQGraphItem>("Zq8GEQGraphItem");
    registerType<HomeScreenModel>("HomeScreenModel");
    registerType<FwUpdateUploader>("FwUpdateUploader");
    registerType<DevicePresetModel>("DevicePresetModel");
    registerType<Zq8ExclusiveGroup>("Zq8ExclusiveGroup");
    registerType<CrossoverGraphItem>("CrossoverGraphItem");
    registerType<Zq8PEQCurvePlotter>("Zq8PEQCurvePlotter");
    registerType<ConfigDataProvider>("ConfigDataProvider");
    registerType<WizardDialProvider>("WizardDialProvider");
    registerType<ButtonImageResolver>("ButtonImageResolver");
    registerType<WizardScreensLoader>("WizardScreensLoader");
    registerType<WizardDialogProvider>("WizardDialogProvider");
    registerType<CrossoverCurvePlotter>("CrossoverCurvePlotter");
    registerType<WizardBrandModelsModel>("WizardBrandModelsModel");
    registerType<WizardListViewProvider>("WizardListViewProvider");
    registerType<WizardBrandListViewModel>("WizardBrandListViewModel");
    registerType<DiscoveredDevicesModel>("DiscoveredDevicesModel");
    registerType<Zq8HwlCurvePlotter>("Zq8HwlCurvePlotter");
    registerType<Zq8HwlGraphItem>("Zq8HwlGraphItem");
    registerType<WizardHwlGraphProvider>("WizardHwlGraphProvider");
    registerType<WizardTransitions>("WizardTransitions");
    // A creatable type, not a singleton: each AppDataStore element in QML would be an object with
    // state of its own, so screens share data only by using the same one.
    registerType<AppDataStore>("AppDataStore");
    registerType<Fader>("Fader");
    registerType<EditModeCopyPaste>("EditModeCopyPaste");
    registerType<TuningFileListModel>("TuningFileListModel");
    registerType<BrandListModel>("BrandListModel");
    registerType<CrossoverBandInfoProvider>("CrossoverBandInfoProvider");
    registerType<ApplicationUpdater>("ApplicationUpdater");
    registerType<FirmwareUpdater>("FirmwareUpdater");
}
