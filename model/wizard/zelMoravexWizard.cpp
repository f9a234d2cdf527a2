#include "wizard/zelMoravexWizard.h"

#include "base/Exceptions.h"
#include "common/ObjectSvTexts.h"
#include "objects/ActiveGuard.h"

#include <initializer_list>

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
{
}

zelMoravexWizard::zelMoravexWizard(Kst::UWord classId)
    : Kst::OxaObject(classId)
{
}

zelMoravexWizard::~zelMoravexWizard() = default;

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
        m_context.setWizardStatus(error.what());
    } catch (const std::exception&) {
        // The JSON or the standard library's failure inside a flow.
        m_context.setWizardStatus("Wizard exception");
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
        m_context.setWizardStatus(error.what());
        resetAfterFailure();
    } catch (const std::exception&) {
        // The JSON or the standard library's failure inside a flow.
        m_context.setWizardStatus("Wizard exception");
        resetAfterFailure();
    }
    publishState();
}

void zelMoravexWizard::wizardChoicesStore()
{
    m_context.choices().store();
}

void zelMoravexWizard::wizardChoicesRestore()
{
    m_context.choices().restore();
}

void zelMoravexWizard::wizardChoicesDefault()
{
    m_context.choices().setDefaults();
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

void zelMoravexWizard::resetAfterFailure()
{
    // The reset runs no entry action, so Inactive's restore would not happen.
    const bool measuringChainLoaded = GetAutoEQConfigLoadedValue() == eAutoEQConfigLoaded::Yes;
    ResetState();
    if (measuringChainLoaded)
        WizardContext::swallowFailures("configuration restore",
                                       [this] { UpdateAutoEQConfigLoaded(eAutoEQConfigLoaded::No); });
}

void zelMoravexWizard::onEntry_Inactive()
{
    // Heard like a client's write, so it also puts the machine's RunAll back.
    m_context.answer(WizardRunAllId, "None");
    SetInputOnlyValue(eInputOnly::No);
    SetGEQOnlyValue(eGEQOnly::No);
    if (GetAutoEQConfigLoadedValue() == eAutoEQConfigLoaded::Yes)
        UpdateAutoEQConfigLoaded(eAutoEQConfigLoaded::No);
}

void zelMoravexWizard::onExit_Inactive()
{
    // A wizard starts: an earlier run's failure and title say nothing of this one.
    m_context.setWizardStatus("");
    m_context.setTitleString("");
    // The channel wizard of the digital bus is offered with that option card only.
    UpdateWexlinkWizard(m_context.hardwareVersion() == 2);
}

void zelMoravexWizard::onEntry_DisplayError()
{
    UpdateError(eError::No);
}

void zelMoravexWizard::onEntry_WizardTestMode()
{
    m_context.setTitleString("Welcome to Wizard Test Mode");
}
