#include "wizard/zelMoravexWizard.h"

#include "base/Exceptions.h"
#include "common/ModelPaths.h"
#include "common/ObjectSvTexts.h"
#include "objects/ActiveGuard.h"

#include <initializer_list>
#include <iostream>

namespace {

// The position of the text in the list, -1 when it is not there.
int textIndex(const std::string& text, std::initializer_list<const char*> texts)
{
    int index = 0;
    for (const char* candidate : texts) {
        if (text == candidate)
            return index;
        ++index;
    }
    return -1;
}

// The factory library copied into the application-data folder. Without such a
// folder the library stays unset and reads nothing.
void setFactoryTuningFolders(WizardInfo& library)
{
    const std::string dataFolder = getModelPaths().dataFolder;
    if (dataFolder.empty())
        return;
    library.setSpeakerTuningFolder(dataFolder + "/TuningFiles/Factory/SpeakerTunings");
    library.setAmpDataFolder(dataFolder + "/TuningFiles/Factory/AmplifierData");
}

// A client's answer, by the place of its text in the list, as the machine's
// parameter value.
template <class Value>
void answer(CMoravexWizardState& machine, bool (CMoravexWizardState::*update)(Value), const std::string& text,
            std::initializer_list<const char*> texts)
{
    const int index = textIndex(text, texts);
    if (index >= 0)
        (machine.*update)(static_cast<Value>(index));
}

} // namespace

zelMoravexWizard::zelMoravexWizard(Kst::ULong objectId, Kst::UWord classId, const Kst::OxaString& name,
                                   const Kst::OxaObjectStructureBase* structure)
    : Kst::OxaObject(objectId, classId, name, structure)
    , m_speakerSystemBuilder(*this)
{
    setFactoryTuningFolders(m_wizardInfo);
    fixMeasurementPaths();
}

zelMoravexWizard::zelMoravexWizard(Kst::UWord classId)
    : Kst::OxaObject(classId)
    , m_speakerSystemBuilder(*this)
{
    setFactoryTuningFolders(m_wizardInfo);
    fixMeasurementPaths();
}

zelMoravexWizard::~zelMoravexWizard()
{
    m_hwlFilterChange.detach();
}

void zelMoravexWizard::onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source)
{
    Kst::OxaObject::onSvChange(sv, changed, source);
    // The wizard's own writes of its state and event are made inactive.
    if (!isActive() || !changed)
        return;
    bool handled = true;
    try {
        handled = handleWrite(*sv);
    } catch (const Kst::KstException& error) {
        reportFailure(error.what());
    } catch (...) {
        reportFailure("Wizard exception");
    }
    if (!handled)
        return;
    // Every event is one change: the next one needs WizardEvent back at "Idle".
    if (sv->getId() == WizardEventId)
        writeUnheard(WizardEventId, 0);
    publishState();
}

void zelMoravexWizard::tick(Kst::ULong elapsedMs)
{
    try {
        UpdateWizardTimer(elapsedMs);
    } catch (const Kst::KstException& error) {
        reportFailure(error.what());
        resetAfterFailure();
    } catch (...) {
        reportFailure("Wizard exception");
        resetAfterFailure();
    }
    publishState();
}

bool zelMoravexWizard::handleWrite(Kst::SVBase& sv)
{
    const Kst::InternalAddress internal;
    switch (sv.getId()) {
    case WizardStateId:
        setCMoravexWizardStateState(
            static_cast<eCMoravexWizardStateState>(static_cast<long long>(sv.getValueUnits(internal, false))));
        return true;
    case WizardRunAllId:
        answer(*this, &CMoravexWizardState::UpdateRunAll, svSettingText(sv, internal), {"None", "Setup", "Wizards"});
        return true;
    case WizardChoiceId:
        answer(*this, &CMoravexWizardState::UpdateChoice, svSettingText(sv, internal), {"No", "Yes"});
        return true;
    case AutoEQChoiceId:
        answer(*this, &CMoravexWizardState::UpdateAutoEQChoice, svSettingText(sv, internal),
               {"Zadiv Aradez & ViraRI", "Zadiv Aradez Only", "ViraRI Only"});
        return true;
    case AutoEQMeasurementsId:
        answer(*this, &CMoravexWizardState::UpdateAutoEQMeasurements, svSettingText(sv, internal),
               {"2 (Good)", "3 (Better)", "4 (Best)"});
        return true;
    case WizardEventId:
        runEvent(svSettingText(sv, internal));
        return true;
    default:
        return false;
    }
}

void zelMoravexWizard::runEvent(const Kst::OxaString& event)
{
    // "Idle" runs no input.
    static bool (CMoravexWizardState::*const inputs[])() = {
        &CMoravexWizardState::UpdateWizardNext, &CMoravexWizardState::UpdateWizardPrevious,
        &CMoravexWizardState::UpdateWizardExit, &CMoravexWizardState::UpdateWizardCancel};
    const int index = textIndex(event, {"Next", "Previous", "Exit", "Cancel"});
    if (index >= 0)
        (this->*inputs[index])();
}

void zelMoravexWizard::publishState()
{
    const auto state = static_cast<Kst::ULong>(getCMoravexWizardStateState());
    if (getSvValue<Kst::ULong>(WizardStateId, Kst::InternalAddress()) != state)
        writeUnheard(WizardStateId, state);
}

void zelMoravexWizard::writeUnheard(Kst::UWord svId, Kst::ULong value)
{
    const Kst::ActiveGuard inactive(*this, false);
    setSvValue<Kst::ULong>(svId, value, Kst::InternalAddress());
}

void zelMoravexWizard::reportFailure(const char* what)
{
    setWizardStatus(what);
}

int zelMoravexWizard::hardwareVersion()
{
    return static_cast<int>(
        static_cast<long long>(svNamed(*getParent(), "HardwareVersion").getValueUnits(Kst::InternalAddress(), false)));
}

void zelMoravexWizard::swallowFailures(const char* operation, const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception& error) {
        std::cout << "Wizard " << operation << " failed: " << error.what() << std::endl;
    } catch (...) {
        std::cout << "Wizard " << operation << " failed" << std::endl;
    }
}

void zelMoravexWizard::onEntry_Inactive()
{
    // Heard like a client's write, so it also puts the machine's RunAll back.
    getSv(WizardRunAllId, Kst::InternalAddress())->setValueString("None", Kst::InternalAddress(), true);
    SetInputOnlyValue(eInputOnly::No);
    SetGEQOnlyValue(eGEQOnly::No);
    if (GetAutoEQConfigLoadedValue() == eAutoEQConfigLoaded::Yes)
        UpdateAutoEQConfigLoaded(eAutoEQConfigLoaded::No);
}

void zelMoravexWizard::onExit_Inactive()
{
    // The channel wizard of the digital bus is offered with that option card only.
    UpdateWexlinkWizard(hardwareVersion() == 2);
}

void zelMoravexWizard::onEntry_DisplayError()
{
    UpdateError(eError::No);
}

void zelMoravexWizard::onEntry_WizardTestMode()
{
    setTitleString("Welcome to Wizard Test Mode");
}
