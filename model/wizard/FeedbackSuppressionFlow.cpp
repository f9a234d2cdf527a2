// The feedback-suppression flow: rings a system out with one of the Hwl
// objects of the signal chain. The engineer raises the gain while the object
// places its fixed filters; the flow notices when they are all placed (or
// nothing happens for a while) and then switches the object to live filters.

#include "wizard/FeedbackSuppressionFlow.h"

#include "config/BuilderFailure.h"
#include "config/BuilderItems.h"
#include "config/MoravexConfigBuilder.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/VD.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardSvIds.h"

#include <string>
#include <vector>

namespace {

// The quiet time a fresh wait starts with: above the settle time, so the
// first tick with every fixed filter placed restarts it instead of finishing.
constexpr std::uint32_t RestartedWaitMs = 1100;
// Quiet time needed after the last fixed filter before the filters count as settled. It must stay
// below RestartedWaitMs, or hwlFiltersSettled could not report success.
constexpr std::uint32_t SettleMs = 1000;
// Raising the gain ends after this quiet time once some filter was placed, and after the longer
// one below if none was.
constexpr std::uint32_t QuietAfterFilterMs = 10000;
constexpr std::uint32_t QuietWithoutFilterMs = 30000;
constexpr std::uint32_t StopRaisingMs = 2000;

double svUnits(Kst::SVBase& sv)
{
    return sv.getValueUnits(Kst::InternalAddress(), false);
}

void setSvUnits(Kst::SVBase& sv, double value)
{
    sv.setValueUnits(value, Kst::InternalAddress(), true);
}

double svNumber(Kst::OxaObject& object, const std::string& name)
{
    return svUnits(WizardContext::svNamed(object, name));
}

void setSvNumber(Kst::OxaObject& object, const std::string& name, double value)
{
    setSvUnits(WizardContext::svNamed(object, name), value);
}

void setSvText(Kst::OxaObject& object, const std::string& name, const std::string& text)
{
    WizardContext::svNamed(object, name).setValueString(text, Kst::InternalAddress(), true);
}

} // namespace

FeedbackSuppressionFlow::FeedbackSuppressionFlow(WizardContext& context)
    : m_context(context)
    , m_machine(context.machine())
{
}

FeedbackSuppressionFlow::~FeedbackSuppressionFlow()
{
    // The callback is a member of this flow, so the watched object must not keep it beyond the
    // flow's life.
    m_filterChange.detach();
}

void FeedbackSuppressionFlow::releaseCallback(Kst::ObjectCallback* callback)
{
    // The watched object went away (a Load or Reconfig while the gain was
    // raised); it has already let go of the callback.
    if (callback == &m_filterChange)
        m_filterChange.forget();
}

// Looks the object up by the name in the info string on each call instead of keeping a pointer,
// since a Load or Reconfig may remove the object between two ticks. The info string therefore is
// the selection, and a screen that overwrites it changes the object the later steps work on. Null
// without a device, a preset or an object of that name; callers then skip their writes.
Kst::OxaObject* FeedbackSuppressionFlow::selectedHwl()
{
    const Kst::InternalAddress internal;
    Kst::Device* device = m_context.device();
    if (!device || !device->getNode().hasVD(1, internal))
        return nullptr;
    Kst::VD* preset = device->getNode().getVD(1, internal);
    const std::string name = m_context.getInfoString();
    if (!preset->hasObjectNamed(name, internal, true))
        return nullptr;
    return preset->getObjectByName(name, internal, true);
}

bool FeedbackSuppressionFlow::allFixedFiltersPlaced(Kst::OxaObject* hwl)
{
    return hwl && svNumber(*hwl, "NumFilters") >= svNumber(*hwl, "MaxFixedFilters");
}

// Adds the tick to the quiet time and ends once the limit is exceeded, not when it is reached:
// with a limit of 2000 and ticks of 500 the fifth tick ends the wait. The caller's entry step has
// to zero m_quietMs.
bool FeedbackSuppressionFlow::hwlWaitOver(unsigned long elapsedms, std::uint32_t limitMs)
{
    m_quietMs += static_cast<std::uint32_t>(elapsedms);
    if (m_quietMs <= limitMs)
        return false;
    m_quietMs = 0;
    return true;
}

// Call this only while all fixed filters are placed. A quiet time of 1100 or more is a fresh or
// stale wait and starts over from 0, one above 1000 and below 1100 means settled, and anything
// less goes on waiting. With ticks of 50 a fresh wait becomes 1150 and restarts, and 21 ticks
// later 1050 reports success.
bool FeedbackSuppressionFlow::hwlFiltersSettled()
{
    if (m_quietMs >= RestartedWaitMs) {
        m_quietMs = 0;
        return false;
    }
    if (m_quietMs > SettleMs) {
        m_machine.SetHwlDoneValue(Machine::eHwlDone::Yes);
        return true;
    }
    return false;
}

void FeedbackSuppressionFlow::onEntry_StartHwl()
{
    const Json::Value builderConfig = m_context.config().loadedBuilderConfig();
    // A preset record without a configuration holds an empty text.
    if (!builderConfig.isObject()) {
        m_context.reportFlowError("No configuration.\\nRun System Setup Wizard.");
        return;
    }
    m_quietMs = 0;
    m_context.setTitleString("Running Hwl Wizard...");
    // Preselects the first object, so that selectedHwl has a name to look for even if the
    // selection screen is not visited.
    m_context.setInfoString("Hwl1");

    std::vector<Kst::OxaString> names;
    {
        // The session covers only the row checks and ends with this block, before an error is
        // reported or the list is filled.
        MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
        const auto session = builder.lockSession();
        for (int row = 1; row <= 3; ++row) {
            try {
                // The returned item is not needed; the call serves as a test, because a row
                // without an item throws. Items at rows 1 and 3 give the list Hwl1, Hwl3.
                builder.itemAt(builderConfig, BuilderItems::kHwlColumn, row);
                names.push_back("Hwl" + std::to_string(row));
            } catch (const BuilderFailure&) {
                // No item at that row: no object of that name.
            }
        }
    }
    // An empty list would leave the selection without a valid maximum.
    if (names.empty()) {
        m_context.reportFlowError("Error: No Hwl objects in configuration.");
        return;
    }
    // Tells the machine whether there is anything to choose between.
    m_machine.UpdateColumnContainsOnlyOneObject(names.size() == 1 ? Machine::eColumnContainsOnlyOneObject::Yes
                                                                  : Machine::eColumnContainsOnlyOneObject::No);
    m_context.fillChoiceList(WizardSvIds::WizardHwlSelectId, names, std::string());
}

bool FeedbackSuppressionFlow::StartHwl_WizardTimer(unsigned long elapsedms)
{
    return hwlWaitOver(elapsedms, WizardContext::TimedScreenMs);
}

void FeedbackSuppressionFlow::onEntry_HwlConnectMic()
{
    m_context.setTitleString("Perform sound check and setup rough mix for all mics.\\nCheck MORAVEX in/out mutes. ->");
}

void FeedbackSuppressionFlow::onEntry_HwlSelectHwlObject()
{
    m_context.setTitleString("Select Hwl");
}

bool FeedbackSuppressionFlow::HwlSelectHwlObject_WizardNext()
{
    // The info string is where selectedHwl finds the name, so this line makes the pick effective.
    m_context.setInfoString(m_context.choiceListText(WizardSvIds::WizardHwlSelectId));
    return true;
}

void FeedbackSuppressionFlow::onEntry_HwlGatesOff()
{
    m_context.setTitleString("Bypass any active noise gates.");
}

void FeedbackSuppressionFlow::onEntry_GainDown()
{
    m_context.setTitleString("Fully lower mixer outputs.");
}

void FeedbackSuppressionFlow::onExit_GainDown()
{
    // Prepares the object before the gain is raised. It stays off until onEntry_GainUp switches it
    // on, and in Fixed mode until onEntry_HwlResult sets Live.
    if (Kst::OxaObject* hwl = selectedHwl()) {
        setSvText(*hwl, "Hwl", "Off");
        setSvNumber(*hwl, "ClearAll", 1);
        setSvText(*hwl, "FilterMode", "Fixed");
    }
}

void FeedbackSuppressionFlow::onEntry_PromptDefaultFilters()
{
    m_context.setTitleString("Use default number of 6 FIXED filters?");
    m_context.setWizardChoice("Yes");
}

bool FeedbackSuppressionFlow::PromptDefaultFilters_WizardNext()
{
    Kst::OxaObject* hwl = selectedHwl();
    // With any other answer the object keeps its present number, which is also what
    // onEntry_SetFilters shows.
    if (hwl && m_machine.GetChoiceValue() == Machine::eChoice::Yes)
        setSvNumber(*hwl, "MaxFixedFilters", 6);
    return true;
}

void FeedbackSuppressionFlow::onEntry_SetFilters()
{
    m_context.setTitleString("Select the number of FIXED filters:");
    // The screen edits a generic value and not the object itself, so it is loaded from the object
    // here and written back only by Next.
    if (Kst::OxaObject* hwl = selectedHwl())
        setSvUnits(m_context.sv(WizardSvIds::WizardGenericHwlMaxFixedFiltersId), svNumber(*hwl, "MaxFixedFilters"));
}

bool FeedbackSuppressionFlow::SetFilters_WizardNext()
{
    if (Kst::OxaObject* hwl = selectedHwl())
        setSvNumber(*hwl, "MaxFixedFilters", svUnits(m_context.sv(WizardSvIds::WizardGenericHwlMaxFixedFiltersId)));
    return true;
}

void FeedbackSuppressionFlow::onEntry_SetType()
{
    m_context.setTitleString("Select Hwl filter type (width):");
    if (Kst::OxaObject* hwl = selectedHwl())
        setSvUnits(m_context.sv(WizardSvIds::WizardGenericHwlContentModeId), svNumber(*hwl, "ContentMode"));
}

bool FeedbackSuppressionFlow::SetType_WizardNext()
{
    if (Kst::OxaObject* hwl = selectedHwl())
        setSvNumber(*hwl, "ContentMode", svUnits(m_context.sv(WizardSvIds::WizardGenericHwlContentModeId)));
    return true;
}

void FeedbackSuppressionFlow::onEntry_GainUp()
{
    m_context.setTitleString("Slowly raise\\nmixer outputs.");
    m_machine.SetHwlDoneValue(Machine::eHwlDone::No);
    // Cleared so that filters already present count as new on the first tick and start the quiet
    // time from 0.
    m_mostFilters = 0;
    if (Kst::OxaObject* hwl = selectedHwl()) {
        setSvText(*hwl, "Hwl", "On");
        // Attached only for the time of this screen; onExit_GainUp detaches it again.
        m_filterChange.attach(*hwl);
    }
    // This start value counts towards the long limits as well: if no filter appears, the screen
    // ends after a little over 28900 ms, not 30000.
    m_quietMs = RestartedWaitMs;
}

void FeedbackSuppressionFlow::onExit_GainUp()
{
    m_filterChange.detach();
}

// Ends in one of two ways: all fixed filters are placed and settled, which sets HwlDone to Yes, or
// nothing new has happened for too long, which leaves HwlDone as it was. If the object is gone,
// only the second way remains.
bool FeedbackSuppressionFlow::GainUp_WizardTimer(unsigned long elapsedms)
{
    m_quietMs += static_cast<std::uint32_t>(elapsedms);
    if (Kst::OxaObject* hwl = selectedHwl()) {
        const double placed = svNumber(*hwl, "NumFilters");
        // Only a count above the highest seen so far restarts the quiet time; a count that drops
        // and recovers does not prolong the wait.
        if (placed > m_mostFilters) {
            m_mostFilters = placed;
            m_quietMs = 0;
        }
        if (placed >= svNumber(*hwl, "MaxFixedFilters") && hwlFiltersSettled())
            return true;
    }
    // After at least one filter 10 seconds of quiet are enough; with none the engineer gets the
    // longer limit to reach the first feedback.
    if ((m_quietMs > QuietAfterFilterMs && m_mostFilters > 0) || m_quietMs > QuietWithoutFilterMs) {
        m_quietMs = 0;
        return true;
    }
    return false;
}

void FeedbackSuppressionFlow::onEntry_PromptHwlDone()
{
    m_context.setTitleString("Are you done setting FIXED filters?");
    m_context.setWizardChoice("Yes");
    // Cleared again because GainUp may have left Yes here, while this screen has to find out anew
    // whether the filters are complete.
    m_machine.SetHwlDoneValue(Machine::eHwlDone::No);
    m_quietMs = RestartedWaitMs;
}

bool FeedbackSuppressionFlow::PromptHwlDone_WizardTimer(unsigned long elapsedms)
{
    m_quietMs += static_cast<std::uint32_t>(elapsedms);
    // The order matters: hwlFiltersSettled may set HwlDone and must not run while filters are
    // missing. There is no time limit here, so with filters missing the question stays until it is
    // answered.
    return allFixedFiltersPlaced(selectedHwl()) && hwlFiltersSettled();
}

void FeedbackSuppressionFlow::onEntry_GainStop()
{
    // Starts from 0 and not from RestartedWaitMs, because hwlWaitOver measures a plain delay
    // without a restart.
    m_quietMs = 0;
    m_context.setTitleString("Fixed filters set...\\nStop raising mixer outputs.");
}

bool FeedbackSuppressionFlow::GainStop_WizardTimer(unsigned long elapsedms)
{
    return hwlWaitOver(elapsedms, StopRaisingMs);
}

void FeedbackSuppressionFlow::onEntry_GainPerformance()
{
    m_context.setTitleString("Lower mixer outputs to performance level.");
}

void FeedbackSuppressionFlow::onEntry_HwlResult()
{
    m_context.setTitleString("Hwl LIVE filters now active.");
    // The change to live filters happens on entering this screen, after the fixed ones were placed
    // and the gain was lowered.
    if (Kst::OxaObject* hwl = selectedHwl())
        setSvText(*hwl, "FilterMode", "Live");
}

void FeedbackSuppressionFlow::onEntry_HwlComplete()
{
    // The quiet time still holds whatever an earlier screen left, which could otherwise end this
    // timed screen too soon.
    m_quietMs = 0;
    m_context.setTitleString("Hwl Wizard complete...");
}

bool FeedbackSuppressionFlow::HwlComplete_WizardTimer(unsigned long elapsedms)
{
    return hwlWaitOver(elapsedms, WizardContext::TimedScreenMs);
}

void FeedbackSuppressionFlow::onEntry_HwlPromptRepeat()
{
    m_context.setTitleString("Setup another Hwl?");
    // No is preset, so going round again for another object takes a deliberate answer.
    m_context.setWizardChoice("No");
}
