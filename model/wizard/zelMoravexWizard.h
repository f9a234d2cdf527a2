#pragma once

#include "config/WizardChoiceRecordKeeper.h"
#include "objects/OxaObject.h"
#include "wizard/AmpWalk.h"
#include "wizard/AmplifierChoices.h"
#include "wizard/ChoiceConfiguration.h"
#include "wizard/FeedbackSuppressionFlow.h"
#include "wizard/FeedbackSuppressionHooks.h"
#include "wizard/InputSources.h"
#include "wizard/LevelMatchingFlow.h"
#include "wizard/LevelMatchingHooks.h"
#include "wizard/MeasurementEntryFlow.h"
#include "wizard/MeasurementEntryHooks.h"
#include "wizard/MeasuringChain.h"
#include "wizard/MonitorAmpWalkFlow.h"
#include "wizard/MonitorAmpWalkHooks.h"
#include "wizard/MonitorLayout.h"
#include "wizard/OutputLayout.h"
#include "wizard/PaAmpWalkFlow.h"
#include "wizard/PaAmpWalkHooks.h"
#include "wizard/RoomMeasurementFlow.h"
#include "wizard/RoomMeasurementHooks.h"
#include "wizard/SpeakerSystemBuilder.h"
#include "wizard/StageMonitorFlow.h"
#include "wizard/StageMonitorHooks.h"
#include "wizard/SystemSetupFlow.h"
#include "wizard/SystemSetupHooks.h"
#include "wizard/WexlinkFlow.h"
#include "wizard/WexlinkHooks.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardSvIds.h"

// The setup wizard ("Wizard" in the node's virtual device). Clients start it
// by writing a state into WizardState, send events through WizardEvent and
// answers through the choice SVs; the wizard runs its state machine on them
// and on the device tick and publishes the state it reaches. The wizard keeps
// the SVs and the shared context and owns the flows; the machine's hooks are
// handed to the flow that owns them (one *Hooks class per flow). The user's
// answers are kept in the node's "SetupWizardCurrentChoices" object, the
// choice record.
class zelMoravexWizard : public Kst::OxaObject,
                         public WizardSvIds,
                         public SystemSetupHooks,
                         public PaAmpWalkHooks,
                         public MonitorAmpWalkHooks,
                         public StageMonitorHooks,
                         public FeedbackSuppressionHooks,
                         public MeasurementEntryHooks,
                         public LevelMatchingHooks,
                         public RoomMeasurementHooks,
                         public WexlinkHooks,
                         public WizardChoiceRecordKeeper
{
public:
    zelMoravexWizard(Kst::ULong objectId, Kst::UWord classId, const Kst::OxaString& name,
                     const Kst::OxaObjectStructureBase* structure);
    explicit zelMoravexWizard(Kst::UWord classId);
    ~zelMoravexWizard() override;

    void onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source) override;
    // Runs the machine's timer input; the wizard has no children to tick.
    void tick(Kst::ULong elapsedMs) override;

    // The choice record's snapshot operations; they never fail outwards.
    void wizardChoicesStore() override;
    void wizardChoicesRestore() override;
    void wizardChoicesDefault() override;

    WizardContext& context() { return m_context; }
    WizardInfo& getWizardInfo() { return m_context.library(); }
    void setMeasurementSleeper(WizardContext::Sleeper sleeper) { m_context.setSleeper(std::move(sleeper)); }

    // What the flows share.
    OutputLayout& outputs() { return m_outputs; }
    MonitorLayout& monitors() { return m_monitors; }
    InputSources& sources() { return m_sources; }
    AmplifierChoices& amplifiers() { return m_amplifiers; }
    ChoiceConfiguration& configuration() { return m_configuration; }
    SpeakerSystemBuilder& getSpeakerSystemBuilder() { return m_systems; }
    AmpWalk& ampWalk() { return m_walk; }
    MeasuringChain& measuringChain() { return m_measuring; }
    MeasurementState& measurement() { return m_measuring.state(); }

    // The flows.
    SystemSetupFlow& systemSetup() override { return m_systemSetup; }
    PaAmpWalkFlow& paAmpWalk() override { return m_paAmpWalk; }
    MonitorAmpWalkFlow& monitorAmpWalk() override { return m_monitorAmpWalk; }
    StageMonitorFlow& stageMonitors() override { return m_stageMonitors; }
    FeedbackSuppressionFlow& feedbackSuppression() override { return m_feedbackSuppression; }
    MeasurementEntryFlow& measurementEntry() override { return m_measurementEntry; }
    LevelMatchingFlow& levelMatching() override { return m_levelMatching; }
    RoomMeasurementFlow& roomMeasurement() override { return m_roomMeasurement; }
    WexlinkFlow& wexlink() override { return m_wexlink; }

protected:
    void onEntry_Inactive() override;
    void onExit_Inactive() override;
    void onEntry_DisplayError() override;
    void onEntry_WizardTestMode() override;

private:
    // Runs one client write the wizard reacts to; false for the others.
    bool handleWrite(Kst::SVBase& sv);
    void runEvent(const Kst::OxaString& event);
    // Writes WizardState when the machine's state differs from it.
    void publishState();
    // An own SV written without the wizard reacting to it.
    void writeUnheard(Kst::UWord svId, Kst::ULong value);
    // The tick's failure handling: the machine back to Inactive and, when the
    // measuring chain was loaded, the user's configuration back with autosave on.
    void resetAfterFailure();

    WizardContext m_context{*this, *this};
    OutputLayout m_outputs{m_context};
    MonitorLayout m_monitors{m_context, m_outputs};
    InputSources m_sources{m_context, m_outputs, m_monitors};
    AmplifierChoices m_amplifiers{m_context};
    ChoiceConfiguration m_configuration{m_context};
    SpeakerSystemBuilder m_systems{m_context, m_amplifiers, m_configuration};
    AmpWalk m_walk{m_context, m_outputs, m_amplifiers};
    MeasuringChain m_measuring{m_context};
    PaAmpWalkFlow m_paAmpWalk{m_context, m_outputs, m_monitors, m_walk, m_amplifiers, m_systems};
    StageMonitorFlow m_stageMonitors{m_context, m_outputs, m_monitors, m_sources, m_walk, m_paAmpWalk};
    MonitorAmpWalkFlow m_monitorAmpWalk{m_context, m_outputs, m_monitors, m_walk, m_stageMonitors};
    SystemSetupFlow m_systemSetup{m_context, m_outputs, m_monitors, m_sources, m_walk, m_paAmpWalk, m_systems};
    FeedbackSuppressionFlow m_feedbackSuppression{m_context};
    MeasurementEntryFlow m_measurementEntry{m_context, m_measuring};
    LevelMatchingFlow m_levelMatching{m_context, m_measuring};
    RoomMeasurementFlow m_roomMeasurement{m_context, m_measuring};
    WexlinkFlow m_wexlink{m_context};
};
