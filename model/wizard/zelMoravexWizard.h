#pragma once

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "config/WizardChoiceRecordKeeper.h"
#include "objects/OxaObject.h"
#include "statevars/SV.h"
#include "tuning/WizardInfo.h"
#include "wizard/CMoravexWizardState.h"
#include "wizard/SpeakerSystemBuilder.h"

#include <json/json.h>

#include <functional>
#include <string>
#include <vector>

class Cabinet;

// The setup wizard ("Wizard" in the node's virtual device). Clients start it
// by writing a state into WizardState, send events through WizardEvent and
// answers through the choice SVs; the wizard runs its state machine on them
// and on the device tick and publishes the state it reaches. The flows live
// in the machine's hooks, which this class overrides (one source file per
// flow); the services they share are below. The user's answers are kept in
// the node's "SetupWizardCurrentChoices" object, the choice record.
class zelMoravexWizard : public Kst::OxaObject, public CMoravexWizardState, public WizardChoiceRecordKeeper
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
    // CurrentMonitor and the machine's parameter of that name (without its
    // update hook); the parameter's verdict.
    bool setCurrentMonitor(int monitor);
    void setMonitorInUse(int monitor, bool inUse);
    int getMonitorSource(int monitor);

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

    SpeakerSystemBuilder m_speakerSystemBuilder;
    WizardInfo m_wizardInfo;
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
