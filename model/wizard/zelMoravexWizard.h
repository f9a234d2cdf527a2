#pragma once

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "config/WizardChoiceRecordKeeper.h"
#include "objects/ObjectCallback.h"
#include "objects/ObjectCallbackOwner.h"
#include "objects/OxaObject.h"
#include "statevars/SV.h"
#include "tuning/AmplifierInfo.h"
#include "tuning/CabinetInfo.h"
#include "tuning/WizardInfo.h"
#include "wizard/CMoravexWizardState.h"
#include "wizard/MeasurementState.h"
#include "wizard/SpeakerSystemBuilder.h"

#include <json/json.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kst {
class DeviceAbstraction;
class VD;
} // namespace Kst

class AmpSpecs;
class AmplifierInfo;
class Cabinet;

// The setup wizard ("Wizard" in the node's virtual device). Clients start it
// by writing a state into WizardState, send events through WizardEvent and
// answers through the choice SVs; the wizard runs its state machine on them
// and on the device tick and publishes the state it reaches. The flows live
// in the machine's hooks, which this class overrides (one source file per
// flow); the services they share are below. The user's answers are kept in
// the node's "SetupWizardCurrentChoices" object, the choice record.
class zelMoravexWizard : public Kst::OxaObject,
                         public CMoravexWizardState,
                         public WizardChoiceRecordKeeper,
                         public Kst::ObjectCallbackOwner
{
public:
    static constexpr Kst::UWord WizardStatusId = 30;
    static constexpr Kst::UWord ChoicesFromLastSetupApplyId = 32;
    static constexpr Kst::UWord WizardStateId = 40;
    static constexpr Kst::UWord WizardRunAllId = 41;
    static constexpr Kst::UWord WizardChoiceId = 43;
    static constexpr Kst::UWord AutoEQChoiceId = 44;
    static constexpr Kst::UWord AutoEQMeasurementsId = 45;
    static constexpr Kst::UWord LevelAssistOutputId = 46;
    static constexpr Kst::UWord WizardEventId = 50;
    static constexpr Kst::UWord SetupAutoNamingId = 52;
    static constexpr Kst::UWord WizardSourceSelectId = 54;
    static constexpr Kst::UWord WizardGenericEnumChoiceId = 55;
    static constexpr Kst::UWord WizardGenericAmpLevelId = 56;
    static constexpr Kst::UWord WizardGenericAmpSensitivityId = 57;
    static constexpr Kst::UWord InfoStringId = 61;
    static constexpr Kst::UWord TitleStringId = 70;
    static constexpr Kst::UWord CurrentMonitorId = 100;

    zelMoravexWizard(Kst::ULong objectId, Kst::UWord classId, const Kst::OxaString& name,
                     const Kst::OxaObjectStructureBase* structure);
    explicit zelMoravexWizard(Kst::UWord classId);
    ~zelMoravexWizard() override;

    void onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source) override;
    // Runs the machine's timer input; the wizard has no children to tick.
    void tick(Kst::ULong elapsedMs) override;

    WizardInfo& getWizardInfo() { return m_wizardInfo; }
    SpeakerSystemBuilder& getSpeakerSystemBuilder() { return m_speakerSystemBuilder; }

    // ----- the choice record; the three snapshot operations never fail outwards
    void wizardChoicesStore() override;
    void wizardChoicesRestore() override;
    void wizardChoicesDefault() override;
    bool hasStartedAtLeastOnce();
    bool hasChoicesFromLastSetupApply();
    // "Monitor" + monitor + suffix of the record, as SV<T>; BadSVTypeException
    // when that SV holds another type.
    template <class T>
    Kst::SV<T>& getMonitorChoiceSV(int monitor, const std::string& suffix);
    // The highest input source a choice may name: 6 without an option card,
    // 14 with one, 0 for an unknown hardware version.
    int getMaxInputSource();

    // ----- monitors
    // The record's choices of monitor 1..6; another number names no SV and
    // throws. Writes are heard and clamped to the SV's range.
    void setMonitorInUse(int monitor, bool inUse);
    bool isMonitorInUse(int monitor);
    std::string getMonitorSpeaker(int monitor);
    void setMonitorSpeakerMode(int monitor, Kst::UByte mode);
    Kst::UByte getMonitorSpeakerMode(int monitor);
    void setMonitorSpeakerUsage(int monitor, const std::string& usage);
    void setMonitorSourceMax(int monitor, Kst::UByte max);
    void setMonitorSource(int monitor, Kst::UByte source);
    int getMonitorSource(int monitor);
    void setMonitorInputProcessing(int monitor, bool processing);
    bool getMonitorInputProcessing(int monitor);
    // CurrentMonitor and the machine's parameter of that name (without its
    // update hook); the parameter's verdict.
    Kst::ULong getCurrentMonitor();
    bool setCurrentMonitor(int monitor);
    // Outputs and input-processing rows left after the PA system and
    // monitors 1..throughMonitor, into MonitorOutputsAvailable and (with
    // storeRows) MonitorInputProcessingRowsAvailable.
    void storeMonitorBudget(int throughMonitor, bool storeRows);
    // Output indices of the first and the last monitor output; the last is
    // right once MonitorOutputsAvailable holds what the last monitor leaves.
    int firstMonitorOutput();
    int lastMonitorOutput();
    // Outputs the current monitor's speaker can take: its inputs, at most
    // what is left.
    int getMonitorSpeakerWays();
    // Whether the current monitor may be asked for an input-processing row:
    // its source has one already, or a row is left.
    bool canOfferMonitorInputProcessing();
    // After the speaker screens: the current monitor becomes the count, the
    // monitors after it are dropped; nothing unless a speaker screen was shown.
    void commitMonitorSpeakers();
    // SpeakerIsPowered: whether the first monitor output feeds a powered speaker.
    void updateFirstMonitorPowered();
    // "monitor 2 high" and the like for the output index; "" for an output
    // no monitor in use takes.
    std::string monitorOutputLineName(int output);
    bool monitorSpeakersPending() const { return m_monitorSpeakersPending; }
    // Each monitor's speaker as its speaker screen opened.
    const std::array<CabinetInfo, 6>& monitorSpeakerInfos() const { return m_monitorSpeakerInfos; }

protected:
    void onEntry_SelectMonitorSpeaker() override;
    bool SelectMonitorSpeaker_WizardNext() override;
    bool SelectMonitorSpeaker_WizardPrevious() override;
    void onEntry_SelectMonitorMode() override;
    bool SelectMonitorMode_WizardNext() override;
    void onEntry_PromptAddAnotherMonitor() override;
    bool PromptAddAnotherMonitor_WizardNext() override;
    bool PromptAddAnotherMonitor_WizardPrevious() override;
    void onEntry_SelectMonitorInput() override;
    bool SelectMonitorInput_WizardNext() override;
    bool SelectMonitorInput_WizardPrevious() override;
    void onEntry_PromptHwlMonitorInput() override;
    bool PromptHwlMonitorInput_WizardNext() override;

private:
    // Outputs the PA system takes ahead of the monitors; none without one.
    int paOutputsBeforeMonitors();
    // Back from the monitors to the PA amplifier walk's last way.
    void leaveMonitorsBackwards();
    // The next monitor's input screen, or the end of the input screens
    // after the last monitor.
    void nextMonitorInput(int monitor);
    // The sources the PA channels and the monitors before this one use, by name.
    std::vector<std::string> sourcesBeforeMonitor(int monitor);

    std::array<CabinetInfo, 6> m_monitorSpeakerInfos;
    bool m_monitorSpeakersPending = false;

public:
    // ----- screen texts
    void setTitleString(const std::string& text);
    void setInfoString(const std::string& text);
    std::string getInfoString();
    void setWizardStatus(const std::string& text);
    // A generic choice list of the wizard (a ULONG or UBYTE SV) offers these
    // texts from the first one on, then shows the record's choice when it is
    // one of them.
    void fillChoiceList(Kst::UWord listSvId, const std::vector<Kst::OxaString>& texts, const std::string& choice);
    // The list's current text, for the record.
    std::string choiceListText(Kst::UWord listSvId);

    // ----- amplifier lists of the record's amplifier choice ampChoiceName
    // (Output1Amp .. Output6Amp); an amplifier text that is no summary changes
    // nothing, one without data throws MissingAmplifierDataException.
    void setupAmpSensitivityChoices(const std::string& ampChoiceName, bool selectFirst);
    void setupAmpLevelChoices(const std::string& ampChoiceName, bool selectSuggested);
    // The level position to offer first for one sensitivity setting of that amplifier.
    static std::string suggestedAmpLevel(const AmpSpecs& specs, const AmplifierInfo& amplifier);

    // ----- the signal chain of the choices
    // Builds the BuilderConfig from the record; code is the PA system's
    // crossover code, 0 without one. A failed build leaves it null.
    void buildConfigFromChoices(int& code);
    // The record's choices in the builder's form, and the crossover code.
    Json::Value choicesForBuilder(int& code);
    const Json::Value& builderConfig() const { return m_builderConfig; }
    // Output 1..6; kind 1 is the output EQ of tunings made for this processor.
    void setOutputPeqType(int output, int kind);
    // Rebuilds the signal chain from the BuilderConfig at once; throws when
    // the configuration object is busy or the rebuild fails.
    void applyReconfig();
    // A copy of the BuilderConfig of the configuration object's loaded preset.
    Json::Value loadedBuilderConfig();

    // ----- output layout of the choices (outputs as indices 0..5); a choice
    // that cannot be read reads as empty text
    int getMainSpeakerWayCount();
    int getMainCabinetCount();
    int getMainOutputCount();
    int getSubOutputCount();
    int getPaOutputCount();
    int getAmpWayCount();
    bool isSubAuxFed();
    std::string getOutputRole(int output);
    // The way AmpSelectWay names: "main", "high", "mid", "low", "sub" or "-Default-".
    std::string getWayName();
    int getWayFirstOutput();
    int getWayOutputCount();
    std::string getAmpChoiceName(int output);
    // WizardXlrOutput1Name .. 6: the outputs of the loaded preset's crossovers
    // that the PA system and the monitors use, empty for the others.
    void setOutputConnectionNames();
    // A flow's failure: its text in WizardStatus and Error set, so the
    // machine shows it.
    void reportFlowError(const std::string& text);

    // ----- preset requests to the configuration object (they do not wait for
    // the answer)
    void storePreset();
    void loadPreset();
    void enableAutoSave(bool enable);
    // Names the working preset after the speaker systems set up (groupCount:
    // the PA system, if any, and each monitor in use) when SetupAutoNaming is
    // "On". Never fails outwards.
    void autoNamePreset(int groupCount, int crossoverCode, const std::vector<Cabinet>& mainCabinets,
                        const std::vector<Cabinet>& subCabinets);
    // Every readable SV of that object of the "Preset" virtual device back to
    // its default. Never fails outwards.
    void resetPresetObjectSVs(const std::string& objectName);

protected:
    void onEntry_Inactive() override;
    void onExit_Inactive() override;
    void onEntry_DisplayError() override;
    void onEntry_WizardTestMode() override;

    // The node's "SetupWizardCurrentChoices".
    Kst::OxaObject& choiceRecord();
    // Every readable SV of the object set to its default while the object
    // does not react.
    static void resetToDefaults(Kst::OxaObject& object);
    // An SV of an object by its exact name; BadSVException when it has none.
    static Kst::SVBase& svNamed(Kst::OxaObject& object, const std::string& name);
    // For the operations that never fail outwards: a failure of the step ends
    // it and is logged under the operation's name.
    static void swallowFailures(const char* operation, const std::function<void()>& step);

private:
    // Runs one client write the wizard reacts to; false for the others.
    bool handleWrite(Kst::SVBase& sv);
    void runEvent(const Kst::OxaString& event);
    // Writes WizardState when the machine's state differs from it.
    void publishState();
    // An own SV written without the wizard reacting to it.
    void writeUnheard(Kst::UWord svId, Kst::ULong value);
    void reportFailure(const char* what);
    void setText(Kst::UWord svId, const std::string& text);
    int hardwareVersion();
    void sendRequest(const char* method, const Json::Value& params, const char* id);
    std::string choiceText(const std::string& name);
    // A choice's value as a number: its enum index or its value.
    int choiceNumber(const std::string& name);
    Kst::SV<Kst::OxaString>& textChoiceSV(const std::string& name);
    // Reads the amplifier of that choice and loads its data; false when the
    // text is no amplifier summary.
    bool readChosenAmplifier(const std::string& ampChoiceName, AmplifierInfo& amplifier);

    SpeakerSystemBuilder m_speakerSystemBuilder;
    WizardInfo m_wizardInfo;
    Json::Value m_builderConfig;

    // ----- measurement entry: the swap to the measuring chain and back, and
    // the screens that start the measurements
public:
    static constexpr Kst::UWord CurrentMicPositionId = 47;

protected:
    bool update_AutoEQConfigLoaded(eAutoEQConfigLoaded value) override;
    bool update_LevelAssistOutput(eLevelAssistOutput value) override;
    bool update_CurrentMicPosition(eCurrentMicPosition value) override;

    void onEntry_PromptRtaMic() override;
    void onEntry_StartAutoEQ() override;
    bool StartAutoEQ_WizardTimer(unsigned long elapsedms) override;
    void onEntry_ExitAutoEQ() override;
    bool ExitAutoEQ_WizardTimer(unsigned long elapsedms) override;
    void onEntry_PromptAutoEQChoice() override;
    void onEntry_RunningLevelAssist() override;
    bool RunningLevelAssist_WizardTimer(unsigned long elapsedms) override;
    void onEntry_RunningAutoEQ() override;
    bool RunningAutoEQ_WizardTimer(unsigned long elapsedms) override;

private:
    // The tick's failure handling: the machine back to Inactive and, when the
    // measuring chain was loaded, the user's configuration back with autosave on.
    void resetAfterFailure();
    // Stores the user's configuration and sends the Reconfig of its measuring
    // build; false (with the error shown) when that build fails.
    bool swapInMeasuringChain();
    // False while the Reconfig sent is still on its way; reports its failure.
    bool measuringChainReady();
    // Restart of the measuring objects and the row chosen when one crossover
    // fills every output.
    void prepareMeasuringChain();
    // The "Command:Status" text of the configuration object, empty without one.
    std::string configCommandStatus();
    enum class CommandEnd
    {
        Pending,
        Complete,
        Error
    };
    // How the configuration command the wizard sent last (such as "Load") ended.
    // Pending while any command waits: another command's end may show while
    // ours is still queued.
    CommandEnd sentCommandEnd(const std::string& command);
    // A measuring object's command, when the object is there.
    void commandMeasuringObject(const char* objectName, const char* daName, const char* parameter, double code);
    // Outputs a crossover feeds: main cabinets x bands + sub cabinets.
    static int crossoverOutputCount(Kst::OxaObject& crossover);
    // Counts the screen's minimum time; true once it is over.
    bool runningScreenOver(unsigned long elapsedms);

    bool m_awaitingMeasuringChain = false;

    // ----- feedback suppression
public:
    static constexpr Kst::UWord WizardGenericHwlContentModeId = 58;
    static constexpr Kst::UWord WizardGenericHwlMaxFixedFiltersId = 59;
    static constexpr Kst::UWord WizardHwlSelectId = 71;

    // Restarts the quiet time on every change of a per-filter SV of the Hwl
    // object it hangs on. The wizard owns it; it hangs on one object at most,
    // while the gain is raised, and remembers that object.
    class HwlFilterChangeCallback : public Kst::ObjectCallback
    {
    public:
        explicit HwlFilterChangeCallback(zelMoravexWizard& wizard);
        void svChanged(Kst::OxaObject* object, Kst::SVBase* sv, bool changed,
                       const Kst::GlobalAddress& source) override;
        Kst::ObjectCallbackOwner* getOwner() override;
        // Hangs on that object, leaving any other first.
        void attach(Kst::OxaObject& object);
        // Leaves the remembered object, if still on it.
        void detach();
        // The remembered object has gone: nothing left to leave.
        void forget() { m_watched = nullptr; }
        Kst::OxaObject* watched() const { return m_watched; }

    private:
        zelMoravexWizard& m_wizard;
        Kst::OxaObject* m_watched = nullptr;
    };

    void releaseCallback(Kst::ObjectCallback* callback) override;
    const HwlFilterChangeCallback& hwlFilterChangeCallback() const { return m_hwlFilterChange; }
    // Milliseconds without a new filter, shared by the flow's timers.
    std::uint32_t hwlQuietTimeMs() const { return m_hwlQuietMs; }

protected:
    void onEntry_StartHwl() override;
    bool StartHwl_WizardTimer(unsigned long elapsedms) override;
    void onEntry_HwlConnectMic() override;
    void onEntry_HwlSelectHwlObject() override;
    bool HwlSelectHwlObject_WizardNext() override;
    void onEntry_HwlGatesOff() override;
    void onEntry_GainDown() override;
    void onExit_GainDown() override;
    void onEntry_PromptDefaultFilters() override;
    bool PromptDefaultFilters_WizardNext() override;
    void onEntry_SetFilters() override;
    bool SetFilters_WizardNext() override;
    void onEntry_SetType() override;
    bool SetType_WizardNext() override;
    void onEntry_GainUp() override;
    void onExit_GainUp() override;
    bool GainUp_WizardTimer(unsigned long elapsedms) override;
    void onEntry_PromptHwlDone() override;
    bool PromptHwlDone_WizardTimer(unsigned long elapsedms) override;
    void onEntry_GainStop() override;
    bool GainStop_WizardTimer(unsigned long elapsedms) override;
    void onEntry_GainPerformance() override;
    void onEntry_HwlResult() override;
    void onEntry_HwlComplete() override;
    bool HwlComplete_WizardTimer(unsigned long elapsedms) override;
    void onEntry_HwlPromptRepeat() override;

private:
    // The Hwl object named by InfoString in VD 1; null when there is none.
    Kst::OxaObject* selectedHwl();
    // All fixed filters of the selected object placed (false without one).
    bool allFixedFiltersPlaced(Kst::OxaObject* hwl);
    // Adds the tick; true once the quiet time is past limitMs (and restarts it).
    bool hwlWaitOver(unsigned long elapsedms, std::uint32_t limitMs);
    // The 1 s wait for the last fixed filter to settle: HwlDone Yes when it is over.
    bool hwlFiltersSettled();
    void setWizardChoice(const char* text);

    HwlFilterChangeCallback m_hwlFilterChange{*this};
    std::uint32_t m_hwlQuietMs = 0;
    double m_hwlMostFilters = 0;

    // ----- Wex link flow: the card's sample rate, bus channels and input names,
    // edited in the choice record and written to the card on Apply
public:
    // WexlinkDuplicateChannelWarning: whether any two of the record's eight
    // input and six output assignments share a bus channel.
    void checkWexlinkDuplicateChannels();

protected:
    void onEntry_RunAllPromptWexlink() override;
    void onEntry_StartWexlinkWizard() override;
    bool StartWexlinkWizard_WizardTimer(unsigned long elapsedms) override;
    void onEntry_StartWexlinkWizardWarning() override;
    void onEntry_WexlinkSampleRate() override;
    bool WexlinkSampleRate_WizardNext() override;
    void onEntry_WexlinkSampleRateWarning() override;
    void onEntry_WexlinkInputConsecutive() override;
    bool WexlinkInputConsecutive_WizardNext() override;
    void onEntry_WexlinkInputStartChannel() override;
    bool WexlinkInputStartChannel_WizardNext() override;
    void onEntry_WexlinkInputManualEdit() override;
    void onEntry_WexlinkInputNames() override;
    void onEntry_WexlinkOutputConsecutive() override;
    bool WexlinkOutputConsecutive_WizardNext() override;
    void onEntry_WexlinkOutputStartChannel() override;
    bool WexlinkOutputStartChannel_WizardNext() override;
    void onEntry_WexlinkOutputManualEdit() override;
    bool WexlinkOutputManualEdit_WizardNext() override;
    void onEntry_StartWexlinkDuplicateWarning() override;
    void onEntry_PromptWexlinkApply() override;
    void onEntry_WexlinkApply() override;
    bool WexlinkApply_WizardTimer(unsigned long elapsedms) override;
    void onEntry_WexlinkComplete() override;
    bool WexlinkComplete_WizardTimer(unsigned long elapsedms) override;

private:
    using WexlinkChannels = std::vector<Kst::SV<Kst::ULong>*>;
    // The node's Wex link card, "WexX".
    Kst::OxaObject& wexlinkCard();
    // Channel_1_<member> .. Channel_<count>_<member> of the card or the record.
    static WexlinkChannels wexlinkAssignments(Kst::OxaObject& object, const char* member, int count);
    void readWexlinkCard();
    void writeWexlinkCard();
    // The record's channel ranges for the sample rate and the consecutive
    // answer in WizardChoice; answer gets it before the first channel's range
    // is narrowed.
    void setWexlinkRanges(const char* recordMember, int count, const std::function<void(bool)>& answer);
    // Channels 2.. follow on from channel 1.
    static void fillWexlinkChannels(const WexlinkChannels& channels);
    // A timed state's wait: work (if any) on the input that finds the counter
    // at 0, true once the wait is over.
    bool wexlinkWait(unsigned long elapsedms, void (zelMoravexWizard::*work)());

    std::uint32_t wexlinkTimerElapsedMs = 0;
    // ----- setup flow: start, PA inputs and jacks, speakers, amplifier walk, apply
public:
    static constexpr Kst::UWord AmpSelectChannelId = 53;
    static constexpr Kst::UWord WizardXlrInput1NameId = 80;
    static constexpr Kst::UWord WizardOptionCardNameId = 101;

    // Where the amplifier walk stands, per output index 0..5 where it is per output.
    struct SetupWalk
    {
        std::array<AmplifierInfo, 6> outputAmpInfos;
        std::array<bool, 6> ampChanged{};
        std::array<std::string, 6> previousSensitivity;
        std::array<bool, 6> outputPowered{};
        std::array<bool, 6> customAmp{};
        std::array<bool, 6> kLumeAmp{};
        std::array<bool, 6> adjustSensitivity{};
        bool bridgePending = false;
        bool steppingBack = false;
    };
    const SetupWalk& setupWalk() const { return m_setupWalk; }
    std::uint32_t setupTimerMs() const { return m_setupTimerMs; }

    // Input source 0..14 by name: the processor's own inputs, then the option
    // card's channels as read at the start of the run ("" before that).
    std::string getSourceName(int source);
    const std::vector<std::string>& optionCardSourceNames() const { return m_optionCardSourceNames; }
    // The source lists and picks of the second and third PA channel.
    void fillPaChannel2SourceList();
    void storePaChannel2Source();
    void fillPaChannel3SourceList();
    void storePaChannel3Source();

    // Jack formats and clock: false (with the change requested and announced)
    // when the source needs a format or clock the processor does not have.
    bool checkSourceJackFormat(const std::string& sourceName);
    void releaseJackFormats(const std::vector<Kst::OxaString>& offeredSources);
    void releaseClockReference(unsigned position);
    // Writes the jack formats the sources in use need into Settings.
    void applyInputFormats();
    void setInputConnectionNames();

    // The amplifier walk over the PA's ways.
    void finishAmpWay();
    void previousAmpWay();
    bool canBridgeSubAmp();
    void validateAmpChoice(const std::string& choiceName);

protected:
    bool update_AmpSelectChannel(eAmpSelectChannel value) override;

    void onEntry_StartSetupWizard() override;
    bool StartSetupWizard_WizardTimer(unsigned long elapsedms) override;
    void onEntry_StartSetupWizardWarning() override;
    void onEntry_StartFromWhat() override;
    void onEntry_ConfirmStartNew() override;
    bool ConfirmStartNew_WizardTimer(unsigned long elapsedms) override;
    void onEntry_ConfirmCurrentSettings() override;
    bool ConfirmCurrentSettings_WizardTimer(unsigned long elapsedms) override;
    void onEntry_SelectItemsToSetup() override;
    bool SelectItemsToSetup_WizardNext() override;

    void onEntry_SelectPaInputFormat() override;
    bool SelectPaInputFormat_WizardNext() override;
    void onEntry_SelectFirstPaInput() override;
    bool SelectFirstPaInput_WizardNext() override;
    void onEntry_SelectSecondPaInput() override;
    bool SelectSecondPaInput_WizardNext() override;
    void onEntry_SelectThirdPaInput() override;
    bool SelectThirdPaInput_WizardNext() override;
    void onEntry_JackFormatNeedsToChange() override;

    void onEntry_AmpTrafficControl() override;
    bool AmpTrafficControl_WizardTimer(unsigned long elapsedms) override;
    void onEntry_SelectPaAmplifier() override;
    bool SelectPaAmplifier_WizardNext() override;
    bool SelectPaAmplifier_WizardPrevious() override;
    void onEntry_SelectPaAmplifierInfoKLume() override;
    void onEntry_SelectPaAmplifierMaxAnalogInputKLume() override;
    bool SelectPaAmplifierMaxAnalogInputKLume_WizardNext() override;
    void onEntry_SelectPaAmplifierSensitivityKLume() override;
    bool SelectPaAmplifierSensitivityKLume_WizardNext() override;
    void onEntry_SelectPaAmplifierSensitivity() override;
    bool SelectPaAmplifierSensitivity_WizardNext() override;
    void onEntry_SelectPaAmplifierLevel() override;
    bool SelectPaAmplifierLevel_WizardNext() override;
    bool SelectPaAmplifierLevel_WizardPrevious() override;
    void onEntry_SelectSubAmpBridgeMode() override;
    bool SelectSubAmpBridgeMode_WizardNext() override;
    bool SelectSubAmpBridgeMode_WizardPrevious() override;
    void onEntry_AllOutputsUsedNoneLeftForMonitors() override;
    bool AllOutputsUsedNoneLeftForMonitors_WizardNext() override;
    bool AllOutputsUsedNoneLeftForMonitors_WizardPrevious() override;

    void onEntry_SelectPaOutputFormat() override;
    bool SelectPaOutputFormat_WizardNext() override;
    void onEntry_SelectMainSpeaker() override;
    bool SelectMainSpeaker_WizardNext() override;
    void onEntry_SelectMainSpeakerMode() override;
    bool SelectMainSpeakerMode_WizardNext() override;
    void onEntry_SelectMainSpeakerUsage() override;
    bool SelectMainSpeakerUsage_WizardNext() override;

    void onEntry_PromptUsingSubs() override;
    bool PromptUsingSubs_WizardNext() override;
    void onEntry_PromptSubsAuxFed() override;
    bool PromptSubsAuxFed_WizardNext() override;
    void onEntry_SelectAuxFedSubInput() override;
    bool SelectAuxFedSubInput_WizardNext() override;
    void onEntry_SelectSubOutputFormat() override;
    bool SelectSubOutputFormat_WizardNext() override;
    void onEntry_SelectSubSpeaker() override;
    bool SelectSubSpeaker_WizardNext() override;

    void onEntry_PromptApplySetup() override;
    bool PromptApplySetup_WizardPrevious() override;
    void onEntry_SetupApply() override;
    bool SetupApply_WizardTimer(unsigned long elapsedms) override;
    void onEntry_MakeTheFollowingConnections() override;
    void onEntry_OptionCardConnections() override;
    void onEntry_SetupComplete() override;
    bool SetupComplete_WizardTimer(unsigned long elapsedms) override;
    void onEntry_RunAllPromptAutoEQ() override;
    void onEntry_RunAllPromptHwl() override;

private:
    // The first tick of a run: defaults or the offered answer, the walk
    // cleared, the option card's names read.
    void prepareSetupRun();
    void loadOptionCardSourceNames();
    // PA channel 1..3: its source list, and the pick stored into its choice.
    void fillPaSourceList(int channel);
    void storePaSource(int channel);
    // After a pick: where the jack notice goes back and on to, when one is due.
    void checkPickedSource(const std::string& picked, ePreviousInputSelectState previous, eNextInputSelectState next);
    // Source numbers of the PA channels and monitors in use.
    std::vector<int> sourcesInUse();
    Kst::SVBase& settingsSv(const std::string& name);
    // A choice as a number (source numbers), and set as one.
    void setChoiceNumber(const std::string& name, Kst::ULong value);
    // The walk's next screen after AmpTrafficControl, and the speaker screen
    // the walk goes back to before its first way.
    eNextAmpState nextAmpScreen();
    eNextAmpState speakerScreenBeforeWalk();
    // The amplifier screens' titles and level line.
    std::string ampWayTitle();
    void enterAmpSensitivity(const char* titleEnd);
    void storeAmpSensitivity();
    void storeAmpLevelAndGoOn();
    // The amplifier screens of one output 0..5, shared by the PA and the
    // monitor walks. The chosen amplifier's kind into the walk and the
    // machine (Custom, K-Lume, several sensitivities); the amplifier read.
    AmplifierInfo classifyChosenAmp(int output);
    static bool sameAmplifier(const AmplifierInfo& a, const AmplifierInfo& b);
    // The sensitivity list (remembering the stored sensitivity) and its pick;
    // a changed sensitivity selects the suggested level.
    void prepareAmpSensitivities(int output);
    void storeAmpSensitivity(int output);
    // The level list (defaults once per changed amplifier), the stored level
    // shown, and the pick stored.
    void prepareAmpLevels(int output);
    void showStoredAmpLevel(int output);
    void storeAmpLevel(int output);
    bool walkFlag(const std::array<bool, 6>& flags, int output) const;
    // Outputs first..end-1 feed the speaker: powered ones take the speaker's
    // own amplifier entry; false (with the error shown) when it has none.
    bool setSpeakerAmps(const CabinetInfo& speaker, bool changed, int first, int end);
    // An output format as the titles say it: "mono", "mono x2", "stereo", ...
    static std::string formatWord(const std::string& format);

    SetupWalk m_setupWalk;
    std::uint32_t m_setupTimerMs = 0;
    std::vector<std::string> m_optionCardSourceNames;
    // The speakers as their screens were entered, and their usages.
    CabinetInfo m_mainSpeakerInfo;
    std::vector<Kst::OxaString> m_mainSpeakerUsages;
    CabinetInfo m_subSpeakerInfo;
    std::vector<Kst::OxaString> m_subSpeakerUsages;
    bool m_subsNewlyEnabled = false;

    // ----- monitor amplifiers: amplifier, K-Lume, sensitivity and level screens
    // of each monitor output, with AmpSelectChannel as output index + 1
protected:
    void onEntry_SelectMonitorAmplifier() override;
    bool SelectMonitorAmplifier_WizardNext() override;
    bool SelectMonitorAmplifier_WizardPrevious() override;
    void onEntry_SelectMonitorAmplifierInfoKLume() override;
    void onEntry_SelectMonitorAmplifierMaxAnalogInputKLume() override;
    bool SelectMonitorAmplifierMaxAnalogInputKLume_WizardNext() override;
    void onEntry_SelectMonitorAmplifierSensitivityKLume() override;
    bool SelectMonitorAmplifierSensitivityKLume_WizardNext() override;
    void onEntry_SelectMonitorAmplifierSensitivity() override;
    bool SelectMonitorAmplifierSensitivity_WizardNext() override;
    void onEntry_SelectMonitorAmplifierLevel() override;
    bool SelectMonitorAmplifierLevel_WizardNext() override;
    bool SelectMonitorAmplifierLevel_WizardPrevious() override;

private:
    // The output AmpSelectChannel names; -1 (with the error shown) when it
    // names none.
    int monitorAmpOutput();
    // A neighbouring output the screens look at; false (with the error shown)
    // when it is no output.
    bool isMonitorAmpOutput(int output);
    void enterMonitorAmpSensitivity(const std::string& titleEnd);
    // The level pick into the output's choice, with CurrentMonitor set to
    // the marker first (0 going on, MonitorCount going back).
    int storeMonitorAmpLevel(int currentMonitor);
    // Leaving the output forwards: the next one's screens come next.
    void nextMonitorAmpOutput(int output);

    // ----- measurement: shared state and routing, row and curves, test-tone search, Zadiv Aradez
public:
    static constexpr Kst::UWord TargetCurveId = 48;
    static constexpr Kst::UWord MicResponseId = 49;
    static constexpr Kst::UWord LevelAssistAutoTrimId = 51;
    static constexpr Kst::UWord AutoEqSelectedCrossoverCodeId = 62;
    static constexpr Kst::UWord WizardAutoEqSelectId = 72;

    // Per output channel 0..5: the SV-name prefix in "ZoneGains" and "OutputGains".
    static const char* const channelPrefixes[MeasurementState::Rows];
    // Per row 0..5: the crossover and the room-EQ object of that row.
    static const char* const crossoverObjectNames[MeasurementState::Rows];
    static const char* const autoEqObjectNames[MeasurementState::Rows];

    // Blocks the model thread for the measuring waits; tests and the host's
    // script mode put in one that returns at once.
    using Sleeper = std::function<void(unsigned milliseconds)>;
    void setMeasurementSleeper(Sleeper sleeper) { m_measurementSleeper = std::move(sleeper); }

    MeasurementState& measurement() { return m_measurement; }

    // Measuring order and band names of a crossover code; any code outside the
    // table clears both and reports the flow error.
    void mapCrossoverBands(int code);
    // Target SNR of the search and the reference offset for a crossover of
    // that many outputs (1..6); other counts keep the values.
    void setMeasurementLevels(int outputCount);
    // Routes the measurement mixer to the selected crossover alone and gives
    // its Sub outputs -subGainDb.
    void autoWireAutoEqMixer(double subGainDb);
    void loadTargetCurve();
    void loadMicResponse();
    bool cancelChirpGainMeasurement();
    bool cancelLevelAssistMeasurement();
    void advanceLevelAssistOutput();
    // A result meter's code; a value that is no finite int is -1, which no code uses.
    static int meterCode(double value);
    // The gain the Sub outputs lose in the level-matching routing, by main and
    // sub cabinet count; false when the counts are equal and the routing stays.
    static bool subLevelCompensation(int mainCabinets, int subCabinets, double& subGainDb);
    // Format x 10000 + main cabinets x 1000 + bands x 100 + sub format x 10 + sub cabinets.
    static int crossoverCodeOf(Kst::OxaObject& crossover);

protected:
    void onEntry_SelectAutoEqObject() override;
    bool SelectAutoEqObject_WizardNext() override;
    void onEntry_SelectTargetCurve() override;
    bool SelectTargetCurve_WizardNext() override;

    void onEntry_MicPosition1() override;
    bool MicPosition1_WizardNext() override;
    void onEntry_SetChirpLevel() override;
    bool SetChirpLevel_WizardTimer(unsigned long elapsedms) override;
    bool SetChirpLevel_WizardPrevious() override;
    bool SetChirpLevel_WizardExit() override;
    bool SetChirpLevel_WizardCancel() override;
    void onEntry_SetChirpLevelNoMic() override;
    void onEntry_SetChirpLevelClip() override;
    void onEntry_SetChirpLevelSignalNotHeard() override;
    void onEntry_SetChirpLevelSignalNotEnough() override;
    void onEntry_SetChirpLevelSignalAcceptable() override;
    void onEntry_SetChirpLevelTooMuchNoise() override;

    void onEntry_GetReference() override;
    bool GetReference_WizardTimer(unsigned long elapsedms) override;
    bool GetReference_WizardPrevious() override;
    bool GetReference_WizardExit() override;
    bool GetReference_WizardCancel() override;
    void onEntry_GetReferenceNoMic() override;
    void onEntry_GetReferenceClip() override;
    void onEntry_GetReferenceSignalNotHeard() override;
    void onEntry_GetReferenceHighNoise() override;
    void onEntry_GetReferenceTooMuchNoise() override;
    void onEntry_GetReferenceSignalNotEnough() override;
    void onEntry_GetReferenceAdjust() override;
    void onEntry_MatchReference() override;
    bool MatchReference_WizardTimer(unsigned long elapsedms) override;
    bool MatchReference_WizardPrevious() override;
    bool MatchReference_WizardExit() override;
    bool MatchReference_WizardCancel() override;
    void onEntry_MatchReferenceNoMic() override;
    void onEntry_MatchReferenceClip() override;
    void onEntry_MatchReferenceSignalNotHeard() override;
    void onEntry_MatchReferenceHighNoise() override;
    void onEntry_MatchReferenceTooMuchNoise() override;
    void onEntry_MatchReferenceSignalNotEnough() override;
    bool MatchReferenceSignalNotEnough_WizardNext() override;
    bool MatchReferenceHighNoise_WizardNext() override;
    void onEntry_MatchReferenceAdjust() override;
    bool MatchReferenceAdjust_WizardNext() override;
    void onEntry_LevelAssistComplete() override;
    bool LevelAssistComplete_WizardTimer(unsigned long elapsedms) override;

private:
    // The running configuration's virtual device, null without one.
    Kst::VD* measuredVD();
    // An object of it, null when the device or the object is missing.
    Kst::OxaObject* measuredObject(const std::string& name);
    // That object's DA, null when either is missing.
    Kst::DeviceAbstraction* measuringDA(const char* objectName, const char* daName);
    void setMeasuredSv(Kst::OxaObject& object, const std::string& name, double value);
    double measuredSv(Kst::OxaObject& object, const std::string& name);
    // How many outputs the measuring order lists (up to the first -1).
    int listedOutputCount() const;
    int outputChannel(int outputIndex) const { return m_measurement.autoEqObjectIndex + outputIndex; }
    // The display name of the output at the current step.
    std::string measuredOutputName();
    void sleepMeasurement(unsigned milliseconds);
    // Counts the elapsed time; false while a command's answer is awaited.
    bool measurementWaitOver(unsigned long elapsedms, bool& waiting);
    // The Zadiv Aradez helpers: every listed output muted but the current one,
    // its band limits, and one timer for both measuring states.
    void soloMeasuredOutput(bool unmuteCurrent);
    void levelAssistBandLimits(float& low, float& high);
    bool levelAssistTimer(unsigned long elapsedms, bool reference);
    void settleLevelAssistChannel(double trim, bool storeTrim);
    void writeDebugHeader();
    // The curve files and the debug file, fixed when the wizard is made.
    void fixMeasurementPaths();

    MeasurementState m_measurement;
    Sleeper m_measurementSleeper;

    // ----- ViraRI measurement
public:
    bool cancelAutoEqMeasurement();
    // The microphone position shown and logged, one on; Done after the last.
    void advanceMicPosition();
    // The retry screens' list, and the answer it gives.
    void fillAutoEqRetryChoices();
    void applyAutoEqRetryChoice();
    // Brings the user's configuration back when the measuring one is loaded,
    // then writes the Zadiv Aradez trims and the ViraRI results into it; false
    // while that Load has not ended. A timer that calls it adds its elapsed
    // time to measurementElapsedMs first: the Load is given up after 25 s.
    bool finishMeasurements();

protected:
    void onEntry_PromptAutoEQMeasurements() override;
    void onEntry_AutoEQMeasuring() override;
    bool AutoEQMeasuring_WizardTimer(unsigned long elapsedms) override;
    bool AutoEQMeasuring_WizardPrevious() override;
    bool AutoEQMeasuring_WizardExit() override;
    bool AutoEQMeasuring_WizardCancel() override;
    void onEntry_AutoEQMeasuringNoMic() override;
    void onEntry_AutoEQMeasuringClip() override;
    void onEntry_AutoEQMeasuringHighNoise() override;
    void onEntry_AutoEQMeasuringSignalNotHeard() override;
    void onEntry_AutoEQMeasuringTooMuchNoise() override;
    void onEntry_AutoEQMeasuringSignalNotEnough() override;
    bool AutoEQMeasuringSignalNotHeard_WizardNext() override;
    bool AutoEQMeasuringTooMuchNoise_WizardNext() override;
    bool AutoEQMeasuringSignalNotEnough_WizardNext() override;
    void onEntry_AutoEQCalculation() override;
    bool AutoEQCalculation_WizardTimer(unsigned long elapsedms) override;
    void onEntry_ShowAutoEQResults() override;
    void onEntry_PromptAutoEqAnotherSystem() override;
    void onEntry_AutoEQComplete() override;
    bool AutoEQComplete_WizardTimer(unsigned long elapsedms) override;

private:
    // A sensor parameter's element (index, 0) read afresh from the DSP.
    static double freshSensor(Kst::DeviceAbstraction& da, const char* name, Kst::ULong index = 0);
    // The Mute SV of every listed output in "ZoneGains", when it exists.
    void setListedOutputsMute(double mute);
    // Lowest high-pass and highest low-pass of the listed outputs' bands.
    void listedBandLimits(Kst::OxaObject& crossover, float& lowest, float& highest);
    // 2, 3 or 4 as chosen.
    int micPositionCount() const;
    void writeMicPositionLine();
    // The calculated bands and both curves of the selected row, kept and shown.
    void readAutoEqResults(Kst::DeviceAbstraction& autoEq);
    void setMeasuredText(Kst::OxaObject& object, const std::string& name, const std::string& text);
    void writeAutoEqResults(Kst::OxaObject& peq, int row);
};

template <class T>
Kst::SV<T>& zelMoravexWizard::getMonitorChoiceSV(int monitor, const std::string& suffix)
{
    Kst::SVBase& sv = svNamed(choiceRecord(), "Monitor" + std::to_string(monitor) + suffix);
    auto* typed = dynamic_cast<Kst::SV<T>*>(&sv);
    if (!typed)
        throw Kst::BadSVTypeException(sv.getId());
    return *typed;
}
