// The feedback-suppression flow: rings a system out with one of the Hwl
// objects of the signal chain. The engineer raises the gain while the object
// places its fixed filters; the flow notices when they are all placed (or
// nothing happens for a while) and then switches the object to live filters.

#include "wizard/zelMoravexWizard.h"

#include "config/BuilderFailure.h"
#include "config/BuilderItems.h"
#include "config/MoravexConfigBuilder.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/VD.h"

#include <string>
#include <vector>

namespace {

// Per-filter SVs start at this id; the ones below are the object's settings.
constexpr Kst::UWord FirstFilterSvId = 20;
// The quiet time a fresh wait starts with: above the settle time, so the
// first tick with every fixed filter placed restarts it instead of finishing.
constexpr std::uint32_t RestartedWaitMs = 1100;
// The comparison is strict, so exactly 1000 ms of quiet is not yet settled.
constexpr std::uint32_t SettleMs = 1000;
// Applies in GainUp once at least one filter has been placed; without a filter the longer limit
// below holds.
constexpr std::uint32_t QuietAfterFilterMs = 10000;
constexpr std::uint32_t QuietWithoutFilterMs = 30000;
constexpr std::uint32_t StopRaisingMs = 2000;
constexpr std::uint32_t ScreenMs = 1000;

// Looks the SV up by name and reads it in the SV's own units. The name must be one the object has,
// because the SV found for it is dereferenced directly.
double svNumber(Kst::OxaObject& object, const std::string& name)
{
    const Kst::InternalAddress internal;
    return object.getSv(object.getSvId(name, internal, true), internal)->getValueUnits(internal, false);
}

// The value is in the same units that svNumber returns, so a number read from one object can be
// written to another unchanged.
void setSvNumber(Kst::OxaObject& object, const std::string& name, double value)
{
    const Kst::InternalAddress internal;
    object.getSv(object.getSvId(name, internal, true), internal)->setValueUnits(value, internal, true);
}

// For settings that are chosen by their text, such as "On" and "Off" or "Fixed" and "Live".
void setSvText(Kst::OxaObject& object, const std::string& name, const std::string& text)
{
    const Kst::InternalAddress internal;
    object.getSv(object.getSvId(name, internal, true), internal)->setValueString(text, internal, true);
}

} // namespace

zelMoravexWizard::HwlFilterChangeCallback::HwlFilterChangeCallback(zelMoravexWizard& wizard)
    : m_wizard(wizard)
{
}

// Runs while GainUp watches the object and shares the counter with GainUp_WizardTimer. A changed
// SV with id 20 or above starts the quiet time again from 0; id 19 or a null SV leaves it alone.
void zelMoravexWizard::HwlFilterChangeCallback::svChanged(Kst::OxaObject*, Kst::SVBase* sv, bool,
                                                          const Kst::GlobalAddress&)
{
    if (sv && sv->getId() >= FirstFilterSvId)
        m_wizard.m_hwlQuietMs = 0;
}

// Naming the wizard as owner is what ties the callback to zelMoravexWizard::releaseCallback.
Kst::ObjectCallbackOwner* zelMoravexWizard::HwlFilterChangeCallback::getOwner()
{
    return &m_wizard;
}

// Drops an earlier registration first, so that one object at most is watched. The pointer is
// stored only after addCallback returns, so it never names an object that was not registered.
void zelMoravexWizard::HwlFilterChangeCallback::attach(Kst::OxaObject& object)
{
    detach();
    object.addCallback(this);
    m_watched = &object;
}

void zelMoravexWizard::HwlFilterChangeCallback::detach()
{
    // The member is cleared before removeCallback runs, so a second or nested call finds null and
    // does not remove the callback twice.
    Kst::OxaObject* watched = m_watched;
    m_watched = nullptr;
    if (watched)
        watched->removeCallback(this);
}

// Uses forget instead of detach, because detach would call removeCallback on the object that is
// going away. Other callbacks are told apart by address and ignored.
void zelMoravexWizard::releaseCallback(Kst::ObjectCallback* callback)
{
    // The watched object went away (a Load or Reconfig while the gain was
    // raised); it has already let go of the callback.
    if (callback == &m_hwlFilterChange)
        m_hwlFilterChange.forget();
}

// Finds the object anew on each call, so a Load or Reconfig between two screens leaves no stale
// pointer behind. Null means no device, no VD 1 or no object of that name, and the callers then
// skip their writes.
Kst::OxaObject* zelMoravexWizard::selectedHwl()
{
    const Kst::InternalAddress internal;
    Kst::Device* device = getDevice();
    if (!device || !device->getNode().hasVD(1, internal))
        return nullptr;
    Kst::VD* preset = device->getNode().getVD(1, internal);
    // The info text on display is also the selection: whatever setInfoString last stored decides
    // which object the flow works on.
    const std::string name = getInfoString();
    if (!preset->hasObjectNamed(name, internal, true))
        return nullptr;
    return preset->getObjectByName(name, internal, true);
}

// A missing object counts as not placed. With a maximum of 6, a count of 5 gives false and 6 gives
// true; a maximum of 0 is met at once.
bool zelMoravexWizard::allFixedFiltersPlaced(Kst::OxaObject* hwl)
{
    return hwl && svNumber(*hwl, "NumFilters") >= svNumber(*hwl, "MaxFixedFilters");
}

// Adds the tick to the shared quiet counter and clears it when the wait ends, so the next wait
// starts from 0. With a limit of 1000 and ticks of 250 ms, the fourth tick reaches 1000 and still
// waits; the fifth makes 1250 and ends it.
bool zelMoravexWizard::hwlWaitOver(unsigned long elapsedms, std::uint32_t limitMs)
{
    m_hwlQuietMs += static_cast<std::uint32_t>(elapsedms);
    if (m_hwlQuietMs <= limitMs)
        return false;
    m_hwlQuietMs = 0;
    return true;
}

// Judges the counter without adding to it, so the caller must add the tick first and call this
// only when all fixed filters are placed.
bool zelMoravexWizard::hwlFiltersSettled()
{
    // Quiet of 1100 ms or more was gathered before the filters were complete and starts the wait
    // over. Only 1001 to 1099 ms counts as settled; 1000 ms or less goes on waiting.
    if (m_hwlQuietMs >= RestartedWaitMs) {
        m_hwlQuietMs = 0;
        return false;
    }
    if (m_hwlQuietMs > SettleMs) {
        SetHwlDoneValue(eHwlDone::Yes);
        return true;
    }
    return false;
}

void zelMoravexWizard::setWizardChoice(const char* text)
{
    // Heard like a client's answer, so the machine's Choice follows.
    getSv(WizardChoiceId, Kst::InternalAddress())->setValueString(text, Kst::InternalAddress(), true);
}

void zelMoravexWizard::onEntry_StartHwl()
{
    const Json::Value builderConfig = loadedBuilderConfig();
    // A preset record without a configuration holds an empty text.
    if (!builderConfig.isObject()) {
        reportFlowError("No configuration.\\nRun System Setup Wizard.");
        return;
    }
    m_hwlQuietMs = 0;
    setTitleString("Running Hwl Wizard...");
    // Preselects the first object, which selectedHwl looks up until HwlSelectHwlObject_WizardNext
    // stores another name.
    setInfoString("Hwl1");

    std::vector<Kst::OxaString> names;
    {
        MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
        // The session is held for the three lookups only; the inner block releases it before
        // errors are reported or the list is filled.
        const auto session = builder.lockSession();
        for (int row = 1; row <= 3; ++row) {
            try {
                // Called only to see whether it throws; its result is not used. With items at rows
                // 1 and 3 the list becomes Hwl1 and Hwl3, so the numbers follow the rows and not
                // the list positions.
                builder.itemAt(builderConfig, BuilderItems::kHwlColumn, row);
                names.push_back("Hwl" + std::to_string(row));
            } catch (const BuilderFailure&) {
                // No item at that row: no object of that name.
            }
        }
    }
    // An empty list would leave the selection without a valid maximum.
    if (names.empty()) {
        reportFlowError("Error: No Hwl objects in configuration.");
        return;
    }
    UpdateColumnContainsOnlyOneObject(names.size() == 1 ? eColumnContainsOnlyOneObject::Yes
                                                        : eColumnContainsOnlyOneObject::No);
    fillChoiceList(WizardHwlSelectId, names, std::string());
}

bool zelMoravexWizard::StartHwl_WizardTimer(unsigned long elapsedms)
{
    return hwlWaitOver(elapsedms, ScreenMs);
}

void zelMoravexWizard::onEntry_HwlConnectMic()
{
    setTitleString("Perform sound check and setup rough mix for all mics.\\nCheck MORAVEX in/out mutes. ->");
}

void zelMoravexWizard::onEntry_HwlSelectHwlObject()
{
    setTitleString("Select Hwl");
}

// The text of the chosen list entry becomes the info string, and so the name that selectedHwl
// looks up from here on.
bool zelMoravexWizard::HwlSelectHwlObject_WizardNext()
{
    setInfoString(choiceListText(WizardHwlSelectId));
    return true;
}

void zelMoravexWizard::onEntry_HwlGatesOff()
{
    setTitleString("Bypass any active noise gates.");
}

void zelMoravexWizard::onEntry_GainDown()
{
    setTitleString("Fully lower mixer outputs.");
}

// The object is switched off first, so the clearing and the change to fixed mode happen while it
// is stopped. onEntry_GainUp switches it on again.
void zelMoravexWizard::onExit_GainDown()
{
    if (Kst::OxaObject* hwl = selectedHwl()) {
        setSvText(*hwl, "Hwl", "Off");
        setSvNumber(*hwl, "ClearAll", 1);
        setSvText(*hwl, "FilterMode", "Fixed");
    }
}

void zelMoravexWizard::onEntry_PromptDefaultFilters()
{
    setTitleString("Use default number of 6 FIXED filters?");
    // Preset the answer, so that Next without a choice accepts the default.
    setWizardChoice("Yes");
}

// Only Yes writes the 6. With No the object keeps its own maximum, which onEntry_SetFilters then
// offers as the starting value.
bool zelMoravexWizard::PromptDefaultFilters_WizardNext()
{
    Kst::OxaObject* hwl = selectedHwl();
    if (hwl && GetChoiceValue() == eChoice::Yes)
        setSvNumber(*hwl, "MaxFixedFilters", 6);
    return true;
}

// Copies the object's maximum into the wizard's own SV, so the screen starts from the present
// setting. Edits stay in the wizard until SetFilters_WizardNext copies them back.
void zelMoravexWizard::onEntry_SetFilters()
{
    setTitleString("Select the number of FIXED filters:");
    if (Kst::OxaObject* hwl = selectedHwl())
        setSvNumber(*this, "WizardGenericHwlMaxFixedFilters", svNumber(*hwl, "MaxFixedFilters"));
}

bool zelMoravexWizard::SetFilters_WizardNext()
{
    if (Kst::OxaObject* hwl = selectedHwl())
        setSvNumber(*hwl, "MaxFixedFilters", svNumber(*this, "WizardGenericHwlMaxFixedFilters"));
    return true;
}

// Same pattern as the filter count: the wizard's SV is a working copy, and the object changes only
// in SetType_WizardNext.
void zelMoravexWizard::onEntry_SetType()
{
    setTitleString("Select Hwl filter type (width):");
    if (Kst::OxaObject* hwl = selectedHwl())
        setSvNumber(*this, "WizardGenericHwlContentMode", svNumber(*hwl, "ContentMode"));
}

bool zelMoravexWizard::SetType_WizardNext()
{
    if (Kst::OxaObject* hwl = selectedHwl())
        setSvNumber(*hwl, "ContentMode", svNumber(*this, "WizardGenericHwlContentMode"));
    return true;
}

void zelMoravexWizard::onEntry_GainUp()
{
    setTitleString("Slowly raise\\nmixer outputs.");
    SetHwlDoneValue(eHwlDone::No);
    m_hwlMostFilters = 0;
    if (Kst::OxaObject* hwl = selectedHwl()) {
        setSvText(*hwl, "Hwl", "On");
        m_hwlFilterChange.attach(*hwl);
    }
    // Set after the object is switched on and watched, because a filter change reported by the
    // callback in between would put the counter back to 0.
    m_hwlQuietMs = RestartedWaitMs;
}

// Ends the watch, so that filter changes no longer clear the counter that the later screens use
// for their own waits.
void zelMoravexWizard::onExit_GainUp()
{
    m_hwlFilterChange.detach();
}

// Ends in one of three ways: all fixed filters placed and settled, a filter placed but none new
// for 10 s, or nothing for 30 s. Only the first sets HwlDone to Yes.
bool zelMoravexWizard::GainUp_WizardTimer(unsigned long elapsedms)
{
    m_hwlQuietMs += static_cast<std::uint32_t>(elapsedms);
    if (Kst::OxaObject* hwl = selectedHwl()) {
        const double placed = svNumber(*hwl, "NumFilters");
        // Compared with the highest count so far, so a count going from 3 to 2 and back to 3 does
        // not pass for a new filter here.
        if (placed > m_hwlMostFilters) {
            m_hwlMostFilters = placed;
            m_hwlQuietMs = 0;
        }
        // The count must be tested first, because hwlFiltersSettled may restart the wait as a side
        // effect.
        if (placed >= svNumber(*hwl, "MaxFixedFilters") && hwlFiltersSettled())
            return true;
    }
    // The counter starts at 1100, so with no filter and no reported change the 30000 limit is
    // passed after a little more than 28900 ms on this screen.
    if ((m_hwlQuietMs > QuietAfterFilterMs && m_hwlMostFilters > 0) || m_hwlQuietMs > QuietWithoutFilterMs) {
        m_hwlQuietMs = 0;
        return true;
    }
    return false;
}

void zelMoravexWizard::onEntry_PromptHwlDone()
{
    setTitleString("Are you done setting FIXED filters?");
    setWizardChoice("Yes");
    SetHwlDoneValue(eHwlDone::No);
    m_hwlQuietMs = RestartedWaitMs;
}

// Moves on by itself only when all fixed filters are placed; otherwise the screen stays until it
// is answered. The counter runs on meanwhile, so a last filter arriving late finds it at 1100 or
// more and begins a fresh wait.
bool zelMoravexWizard::PromptHwlDone_WizardTimer(unsigned long elapsedms)
{
    m_hwlQuietMs += static_cast<std::uint32_t>(elapsedms);
    return allFixedFiltersPlaced(selectedHwl()) && hwlFiltersSettled();
}

void zelMoravexWizard::onEntry_GainStop()
{
    m_hwlQuietMs = 0;
    setTitleString("Fixed filters set...\\nStop raising mixer outputs.");
}

bool zelMoravexWizard::GainStop_WizardTimer(unsigned long elapsedms)
{
    return hwlWaitOver(elapsedms, StopRaisingMs);
}

void zelMoravexWizard::onEntry_GainPerformance()
{
    setTitleString("Lower mixer outputs to performance level.");
}

// The object leaves fixed mode only here, after the outputs were lowered to performance level.
void zelMoravexWizard::onEntry_HwlResult()
{
    setTitleString("Hwl LIVE filters now active.");
    if (Kst::OxaObject* hwl = selectedHwl())
        setSvText(*hwl, "FilterMode", "Live");
}

void zelMoravexWizard::onEntry_HwlComplete()
{
    m_hwlQuietMs = 0;
    setTitleString("Hwl Wizard complete...");
}

bool zelMoravexWizard::HwlComplete_WizardTimer(unsigned long elapsedms)
{
    return hwlWaitOver(elapsedms, ScreenMs);
}

void zelMoravexWizard::onEntry_HwlPromptRepeat()
{
    setTitleString("Setup another Hwl?");
    // Preset to No, so that Next without a choice declines another round.
    setWizardChoice("No");
}
