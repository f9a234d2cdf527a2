/*
 * Keeps a map from wizard state names to QML page files, filled once by the constructor from a
 * static table. Writing a state name looks up its page, stores the page as the property's value,
 * saves the name in the settings and emits the change signal last. A slot called directly by that
 * signal therefore finds both the new page and the saved state in place.
 */
#include "wizardscreens/WizardScreensLoader.h"

#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <QDebug>

#include <initializer_list>

// Stored in the map like a real page once an unlisted name has been written, so later lookups
// can't tell the two apart except by this value.
const QString WizardScreensLoader::NotImplementedPage = QStringLiteral("WizardNotImplemented.qml");

namespace {

// One page and the states it shows. Neither member owns its data: the name points at a string
// literal, and the list refers to an array that lives as long as PageTable. An entry built from a
// temporary list must not be kept after that list is gone.
struct PageStates
{
    const char* page;
    std::initializer_list<const char*> states;
};

// In the wizard's own state order within each page.
const std::initializer_list<PageStates> PageTable = {
    {"WizardListType.qml",
     {"Inactive = 0",
      "StartFromWhat",
      "SelectItemsToSetup",
      "SelectPaInputFormat",
      "SelectFirstPaInput",
      "SelectSecondPaInput",
      "SelectThirdPaInput",
      "SelectPaOutputFormat",
      "SelectMainSpeakerMode",
      "SelectMainSpeakerUsage",
      "PromptUsingSubs",
      "PromptSubsAuxFed",
      "SelectAuxFedSubInput",
      "SelectSubOutputFormat",
      "SelectPaAmplifierMaxAnalogInputKLume",
      "SelectPaAmplifierSensitivity",
      "SelectSubAmpBridgeMode",
      "SelectMonitorMode",
      "PromptAddAnotherMonitor",
      "SelectMonitorInput",
      "PromptHwlMonitorInput",
      "SelectMonitorAmplifierMaxAnalogInputKLume",
      "SelectMonitorAmplifierSensitivity",
      "PromptApplySetup",
      "PromptRtaMic",
      "SelectAutoEqObject",
      "PromptAutoEQChoice",
      "SelectTargetCurve",
      "PromptAutoEQMeasurements",
      "SetChirpLevelNoMic",
      "SetChirpLevelClip",
      "SetChirpLevelSignalNotHeard",
      "SetChirpLevelSignalNotEnough",
      "SetChirpLevelSignalAcceptable",
      "SetChirpLevelTooMuchNoise",
      "GetReferenceNoMic",
      "GetReferenceClip",
      "GetReferenceSignalNotHeard",
      "GetReferenceHighNoise",
      "GetReferenceTooMuchNoise",
      "GetReferenceSignalNotEnough",
      "GetReferenceAdjust",
      "MatchReferenceNoMic",
      "MatchReferenceClip",
      "MatchReferenceSignalNotHeard",
      "MatchReferenceHighNoise",
      "MatchReferenceTooMuchNoise",
      "MatchReferenceSignalNotEnough",
      "MatchReferenceAdjust",
      "AutoEQMeasuringNoMic",
      "AutoEQMeasuringClip",
      "AutoEQMeasuringSignalNotHeard",
      "AutoEQMeasuringHighNoise",
      "AutoEQMeasuringTooMuchNoise",
      "AutoEQMeasuringSignalNotEnough",
      "PromptAutoEqAnotherSystem",
      "HwlSelectHwlObject",
      "PromptDefaultFilters",
      "SetType",
      "PromptHwlDone",
      "HwlPromptRepeat",
      "RunAllPromptAutoEQ",
      "RunAllPromptHwl",
      "RunAllPromptWexlink",
      "WexlinkSampleRate",
      "WexlinkInputConsecutive",
      "WexlinkOutputConsecutive",
      "PromptWexlinkApply"}},
    {"WizardDialogType.qml",
     {"DisplayError",
      "StartSetupWizard",
      "StartSetupWizardWarning",
      "ConfirmStartNew",
      "ConfirmCurrentSettings",
      "AmpTrafficControl",
      "SelectPaAmplifierInfoKLume",
      "AllOutputsUsedNoneLeftForMonitors",
      "JackFormatNeedsToChange",
      "SelectMonitorAmplifierInfoKLume",
      "SetupApply",
      "SetupComplete",
      "StartAutoEQ",
      "ExitAutoEQ",
      "RunningLevelAssist",
      "RunningAutoEQ",
      "MicPosition1",
      "SetChirpLevel",
      "GetReference",
      "MatchReference",
      "LevelAssistComplete",
      "AutoEQPlaceMic",
      "AutoEQMeasuring",
      "AutoEQCalculation",
      "AutoEQComplete",
      "StartHwl",
      "HwlConnectMic",
      "HwlGatesOff",
      "GainDown",
      "GainStop",
      "GainPerformance",
      "HwlComplete",
      "StartWexlinkWizard",
      "StartWexlinkWizardWarning",
      "WexlinkSampleRateWarning",
      "StartWexlinkDuplicateWarning",
      "WexlinkApply",
      "WexlinkComplete"}},
    {"WizardFormType.qml",
     {"OptionCardConnections", "WexlinkInputStartChannel", "WexlinkInputManualEdit", "WexlinkInputNames",
      "WexlinkOutputStartChannel", "WexlinkOutputManualEdit"}},
    {"WizardNestedListViewType.qml",
     {"SelectMainSpeaker", "SelectSubSpeaker", "SelectPaAmplifier", "SelectMonitorSpeaker", "SelectMonitorAmplifier"}},
    {"WizardDialType.qml",
     {"SelectPaAmplifierSensitivityKLume", "SelectPaAmplifierLevel", "SelectMonitorAmplifierSensitivityKLume",
      "SelectMonitorAmplifierLevel", "SetFilters"}},
    {"WizardHwlGraphType.qml", {"GainUp", "HwlResult"}},
    {"WizardMakeConnections.qml", {"MakeTheFollowingConnections"}},
    {"WizardAEQResultType.qml", {"ShowAutoEQResults"}},
};

} // namespace

WizardScreensLoader::WizardScreensLoader(QObject* parent)
    : QObject(parent)
{
    // Turns the table round, from states by page to page by state: "GainUp" and "HwlResult" both
    // become keys with the value "WizardHwlGraphType.qml". Inserting an existing key replaces its
    // value, so a state listed under two pages would end up with the later one.
    for (const PageStates& page : PageTable) {
        for (const char* state : page.states)
            m_pages.insert(QString::fromLatin1(state), QString::fromLatin1(page.page));
    }
}

void WizardScreensLoader::setWizardStateQml(const QString& stateName)
{
    // The key must match in full, including case and spaces: state 0 is found as "Inactive = 0",
    // while plain "Inactive" is an unlisted name.
    auto entry = m_pages.find(stateName);
    // The insert returns the position of the new entry, so the iterator can be read below in both
    // cases. The map grows by one entry for each different unlisted name.
    if (entry == m_pages.end())
        entry = m_pages.insert(stateName, NotImplementedPage);
    m_page = entry.value();
    // Without noquote the string would be printed in quotes with its line breaks escaped.
    qDebug().noquote() << "\nWizard State: " + stateName + "\nQML File: " + m_page;
    // Must come before the signal, since a page created in response to it reads the saved name.
    Zq8Settings().setValue(SettingsKeys::WizardCurrentState, stateName);
    // Carries the state name, not the page; a receiver gets the page from wizardStateQml().
    emit wizardStateQmlChanged(stateName);
}
