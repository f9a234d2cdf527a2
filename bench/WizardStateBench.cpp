// Inputs per second through the wizard's state machine along a long scripted
// walk (setup, measurement and feedback-suppression flows with the default
// hooks), and heap allocations per input, which should be zero.

#include "wizard/CMoravexWizardState.h"

#include "AllocationCount.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

using S = CMoravexWizardState;

// The using-declarations make the state getter and setter public here, so the script can force a
// starting state and read back where each step has led.
class WalkingMachine : public CMoravexWizardState
{
public:
    using CMoravexWizardState::getCMoravexWizardStateState;
    using CMoravexWizardState::setCMoravexWizardStateState;
};

// Picks the call that take makes for a step. Start writes the state directly, Next and Timer are
// real inputs to the machine, and Param changes only a stored value, so a Param step expects the
// state it was already in.
enum class Do
{
    Start,
    Next,
    Timer,
    Param
};

// One step of the walk: a state change, an input, or a parameter stored the
// way the flows store it. `expect` is the state after the step.
struct Step
{
    // Decides whether param is used: it is null in every Start, Next and Timer step and must be
    // set in a Param step.
    Do what;
    // A plain function pointer, which the table's lambdas convert to because they capture nothing.
    // A lambda with a capture would not compile here.
    bool (*param)(WalkingMachine&);
    // Read only by walkIsValid. The timed loops and the allocation count ignore it, so a wrong
    // value shows up in the check and nowhere else.
    eCMoravexWizardStateState expect;
};

// The table is built on the first call and shared from then on. BM_WizardScriptedWalk first
// reaches it through walkIsValid, so building it falls outside both the timed loop and the
// allocation count.
const std::vector<Step>& walk()
{
    // Order matters, as each step starts from the state and parameters the earlier ones left. For
    // example, k_AmpTrafficControl comes up twice: with SelectAmp stored, the timer leads to
    // k_SelectPaAmplifier, and after PromptApplySetup is stored it leads to k_PromptApplySetup.
    // The five Param steps after Start put back values that the walk changes later, such as
    // HwlDone and RunAll, so it can be repeated on one machine. A Timer step that expects the
    // state before it, as in k_SelectItemsToSetup, covers a tick that moves nothing.
    static const std::vector<Step> steps = {
        {Do::Start, nullptr, k_StartSetupWizard},
        {Do::Param, [](WalkingMachine& m) { return m.SetHwlDoneValue(S::eHwlDone::No); }, k_StartSetupWizard},
        {Do::Param, [](WalkingMachine& m) { return m.SetAutoEqResultValue(S::eAutoEqResult::None); },
         k_StartSetupWizard},
        {Do::Param, [](WalkingMachine& m) { return m.SetPaInputFormatValue(S::ePaInputFormat::Stereo); },
         k_StartSetupWizard},
        {Do::Param, [](WalkingMachine& m) { return m.SetNextAmpStateValue(S::eNextAmpState::SelectAmp); },
         k_StartSetupWizard},
        {Do::Param, [](WalkingMachine& m) { return m.UpdateRunAll(S::eRunAll::None); }, k_StartSetupWizard},
        {Do::Timer, nullptr, k_StartSetupWizardWarning},
        {Do::Next, nullptr, k_SelectItemsToSetup},
        {Do::Timer, nullptr, k_SelectItemsToSetup},
        {Do::Next, nullptr, k_SelectPaInputFormat},
        {Do::Next, nullptr, k_SelectFirstPaInput},
        {Do::Next, nullptr, k_SelectSecondPaInput},
        {Do::Timer, nullptr, k_SelectSecondPaInput},
        {Do::Next, nullptr, k_SelectMainSpeaker},
        {Do::Next, nullptr, k_SelectMainSpeakerMode},
        {Do::Next, nullptr, k_PromptUsingSubs},
        {Do::Next, nullptr, k_AmpTrafficControl},
        {Do::Timer, nullptr, k_SelectPaAmplifier},
        {Do::Next, nullptr, k_SelectPaAmplifierLevel},
        {Do::Param, [](WalkingMachine& m) { return m.SetNextAmpStateValue(S::eNextAmpState::PromptApplySetup); },
         k_SelectPaAmplifierLevel},
        {Do::Next, nullptr, k_AmpTrafficControl},
        {Do::Timer, nullptr, k_PromptApplySetup},
        {Do::Param, [](WalkingMachine& m) { return m.UpdateChoice(S::eChoice::Yes); }, k_PromptApplySetup},
        {Do::Next, nullptr, k_SetupApply},
        {Do::Param, [](WalkingMachine& m) { return m.UpdateRunAll(S::eRunAll::Wizards); }, k_SetupApply},
        {Do::Timer, nullptr, k_MakeTheFollowingConnections},
        {Do::Next, nullptr, k_SetupComplete},
        {Do::Timer, nullptr, k_RunAllPromptAutoEQ},
        {Do::Next, nullptr, k_PromptRtaMic},
        {Do::Next, nullptr, k_StartAutoEQ},
        {Do::Timer, nullptr, k_SelectAutoEqObject},
        {Do::Next, nullptr, k_PromptAutoEQChoice},
        {Do::Next, nullptr, k_SelectTargetCurve},
        {Do::Next, nullptr, k_RunningLevelAssist},
        {Do::Timer, nullptr, k_MicPosition1},
        {Do::Next, nullptr, k_SetChirpLevel},
        {Do::Timer, nullptr, k_GetReference},
        {Do::Timer, nullptr, k_MatchReference},
        {Do::Timer, nullptr, k_LevelAssistComplete},
        {Do::Timer, nullptr, k_RunningAutoEQ},
        {Do::Timer, nullptr, k_PromptAutoEQMeasurements},
        {Do::Next, nullptr, k_AutoEQPlaceMic},
        {Do::Next, nullptr, k_AutoEQMeasuring},
        {Do::Param, [](WalkingMachine& m) { return m.SetAutoEqResultValue(S::eAutoEqResult::ReadyToCalculateAutoEq); },
         k_AutoEQMeasuring},
        {Do::Timer, nullptr, k_AutoEQCalculation},
        {Do::Timer, nullptr, k_ShowAutoEQResults},
        {Do::Next, nullptr, k_PromptAutoEqAnotherSystem},
        {Do::Param, [](WalkingMachine& m) { return m.UpdateChoice(S::eChoice::No); }, k_PromptAutoEqAnotherSystem},
        {Do::Next, nullptr, k_AutoEQComplete},
        {Do::Timer, nullptr, k_RunAllPromptHwl},
        {Do::Param, [](WalkingMachine& m) { return m.UpdateChoice(S::eChoice::Yes); }, k_RunAllPromptHwl},
        {Do::Next, nullptr, k_StartHwl},
        {Do::Timer, nullptr, k_HwlSelectHwlObject},
        {Do::Next, nullptr, k_HwlConnectMic},
        {Do::Next, nullptr, k_HwlGatesOff},
        {Do::Next, nullptr, k_GainDown},
        {Do::Next, nullptr, k_PromptDefaultFilters},
        {Do::Next, nullptr, k_SetType},
        {Do::Next, nullptr, k_GainUp},
        {Do::Timer, nullptr, k_PromptHwlDone},
        {Do::Param, [](WalkingMachine& m) { return m.SetHwlDoneValue(S::eHwlDone::Yes); }, k_PromptHwlDone},
        {Do::Timer, nullptr, k_GainStop},
        {Do::Timer, nullptr, k_GainPerformance},
        {Do::Next, nullptr, k_HwlResult},
        {Do::Next, nullptr, k_HwlPromptRepeat},
        {Do::Param, [](WalkingMachine& m) { return m.UpdateChoice(S::eChoice::No); }, k_HwlPromptRepeat},
        {Do::Next, nullptr, k_HwlComplete},
        {Do::Timer, nullptr, k_Inactive},
    };
    return steps;
}

// The check, the allocation count and the timed walk all go through here, so they make the same
// calls. Results returned by the inputs and parameter functions are dropped; only walkIsValid
// looks at the outcome, through the state.
void take(WalkingMachine& m, const Step& step)
{
    switch (step.what) {
    case Do::Start:
        // The walk ends in k_Inactive, and setting the state directly is what lets the next round
        // begin on the same machine.
        m.setCMoravexWizardStateState(k_StartSetupWizard);
        break;
    case Do::Next:
        m.UpdateWizardNext();
        break;
    case Do::Timer:
        m.UpdateWizardTimer(50);
        break;
    case Do::Param:
        // Called without a null check, so a Param step in the table must carry a function.
        step.param(m);
        break;
    }
}

// Checks the script once, so the benchmark measures the walk it claims to.
bool walkIsValid()
{
    WalkingMachine m;
    // The second round runs on the same machine, starting from k_Inactive with the parameters the
    // first round left. That is the situation of the timed loop, so a script that works only on a
    // fresh machine fails here.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < walk().size(); ++i) {
            take(m, walk()[i]);
            // Stops at the first mismatch, since the later steps depend on this one. The printed
            // index counts from zero and includes the Param steps.
            if (m.getCMoravexWizardStateState() != walk()[i].expect) {
                std::fprintf(stderr, "walk step %zu: state %d, expected %d\n", i,
                             static_cast<int>(m.getCMoravexWizardStateState()), static_cast<int>(walk()[i].expect));
                return false;
            }
        }
    }
    return true;
}

// Heap allocations per input over a number of full walks, counted outside the
// timed loop so the benchmark library's own allocations stay out of it.
double allocationsPerInput(WalkingMachine& m, const std::vector<Step>& steps)
{
    const int rounds = 100;
    // Only the difference from this reading is used, so allocations made earlier, such as those
    // for the table, do not count.
    const long before = BenchAllocations::count.load();
    for (int round = 0; round < rounds; ++round) {
        for (const Step& step : steps)
            take(m, step);
    }
    // Divides by all inputs made, in floating point so that rare allocations still show: with a
    // one-step list, 5 allocations over 100 rounds give 0.05.
    return static_cast<double>(BenchAllocations::count.load() - before) / (rounds * static_cast<double>(steps.size()));
}

void BM_WizardScriptedWalk(benchmark::State& state)
{
    // Leaves before the timed loop, so a broken script reports an error instead of a rate.
    if (!walkIsValid()) {
        state.SkipWithError("the scripted walk does not follow the rules");
        return;
    }
    WalkingMachine m;
    const std::vector<Step>& steps = walk();
    // Uses the machine that is timed next. It is left at the end of a walk, which does no harm
    // because the first step sets the state again.
    const double allocations = allocationsPerInput(m, steps);
    for (auto _ : state) {
        for (const Step& step : steps)
            take(m, step);
        benchmark::DoNotOptimize(m);
    }
    // One iteration is a whole walk, so the items are single steps, Param steps included.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(steps.size()));
    state.counters["allocs_per_input"] = allocations;
}
BENCHMARK(BM_WizardScriptedWalk);

// A tick in a state whose timer rule does not hold: the cheapest full input.
void BM_WizardIdleTick(benchmark::State& state)
{
    WalkingMachine m;
    // Set directly, without walking there. The scripted walk also ticks in this state and checks
    // that it stays put.
    m.setCMoravexWizardStateState(k_SelectItemsToSetup);
    // A one-step list, because allocationsPerInput takes a list; its expected state is not checked
    // here.
    const std::vector<Step> tick = {{Do::Timer, nullptr, k_SelectItemsToSetup}};
    const double allocations = allocationsPerInput(m, tick);
    // Calls the timer input directly, so the switch in take is not part of the time.
    for (auto _ : state)
        benchmark::DoNotOptimize(m.UpdateWizardTimer(50));
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_input"] = allocations;
}
BENCHMARK(BM_WizardIdleTick);

} // namespace
