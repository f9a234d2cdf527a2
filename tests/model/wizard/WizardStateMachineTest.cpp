// Behaviour of the wizard's state machine with its own hooks and with a few
// overriding ones: inputs, parameters, latching, chained transitions, re-entry
// and recovery from hooks that throw.

#include "WizardStateTestSupport.h"

#include "laws/AssertionHook.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using WizardTest::Machine;
using S = CMoravexWizardState;

namespace {

TEST(WizardStateMachine, NewMachineIsInactiveAndNextOnlyLatches)
{
    // A fresh machine sits in Inactive with no flags set and no call open. nesting() reads the
    // lock counter, which must be back at 0 whenever no input or parameter function is running.
    Machine m;
    EXPECT_EQ(m.state(), k_Inactive);
    EXPECT_EQ(m.lastState(), k_Inactive);
    EXPECT_EQ(m.nesting(), 0);
    for (WizardTest::Input in :
         {WizardTest::Next, WizardTest::Previous, WizardTest::Exit, WizardTest::Cancel, WizardTest::Timer})
        EXPECT_FALSE(m.flag(in));

    // The input is accepted, but no rule in Inactive uses it, so the result is false and the flag
    // stays set. False therefore does not mean that the input was lost; the flag tells the two
    // cases apart.
    EXPECT_FALSE(m.UpdateWizardNext());
    EXPECT_EQ(m.state(), k_Inactive);
    EXPECT_TRUE(m.flag(WizardTest::Next));
}

TEST(WizardStateMachine, NextInDisplayErrorGoesToInactive)
{
    Machine m;
    // The direct state change skips the rules, so a test can start anywhere. It still records the
    // state it leaves, here Inactive.
    m.setCMoravexWizardStateState(k_DisplayError);
    EXPECT_EQ(m.lastState(), k_Inactive);

    EXPECT_TRUE(m.UpdateWizardNext());
    EXPECT_EQ(m.state(), k_Inactive);
    EXPECT_EQ(m.lastState(), k_DisplayError);
    EXPECT_FALSE(m.flag(WizardTest::Next)) << "a state change clears the flags";
}

TEST(WizardStateMachine, ErrorMovesToDisplayErrorAtOnce)
{
    Machine m;
    m.setCMoravexWizardStateState(k_StartFromWhat);
    // The error rule has no input term, so storing the value is enough to fire it; no Next or
    // other input has to follow.
    EXPECT_TRUE(m.UpdateError(S::eError::Yes));
    EXPECT_EQ(m.state(), k_DisplayError);
    EXPECT_EQ(m.lastState(), k_StartFromWhat);
}

TEST(WizardStateMachine, ValuesAboveTheMaximumAreRefusedWithoutLowerBound)
{
    Machine m;
    m.setCMoravexWizardStateState(k_StartFromWhat);

    // The largest value of eError is 1, so 2 is refused by both the Update and the Set function. A
    // refused value is not stored, and the machine stays in StartFromWhat because no error rule
    // comes to hold.
    EXPECT_FALSE(m.UpdateError(static_cast<S::eError>(2)));
    EXPECT_EQ(m.GetErrorValue(), S::eError::No);
    EXPECT_FALSE(m.SetErrorValue(static_cast<S::eError>(2)));
    EXPECT_EQ(m.state(), k_StartFromWhat);

    // The limit itself is accepted: 7 is refused and leaves the start value 0, while 6 is stored.
    // No lower limit is checked, so -1 is stored as well.
    EXPECT_FALSE(m.UpdateCurrentMonitor(7));
    EXPECT_EQ(m.GetCurrentMonitorValue(), 0);
    EXPECT_TRUE(m.UpdateCurrentMonitor(6));
    EXPECT_EQ(m.GetCurrentMonitorValue(), 6);
    EXPECT_TRUE(m.UpdateCurrentMonitor(-1));
    EXPECT_EQ(m.GetCurrentMonitorValue(), -1);

    // The maximum is 0.0, so even 0.001 is too much, and after two refusals the start value -120
    // is still there. Below it nothing is checked, and -150 is stored.
    EXPECT_FALSE(m.UpdateSweepLevel(5.0f));
    EXPECT_FALSE(m.UpdateSweepLevel(0.001f));
    EXPECT_EQ(m.GetSweepLevelValue(), -120.0f);
    EXPECT_TRUE(m.UpdateSweepLevel(0.0f));
    EXPECT_TRUE(m.UpdateSweepLevel(-150.0f));
    EXPECT_EQ(m.GetSweepLevelValue(), -150.0f);

    EXPECT_TRUE(m.UpdateSetSkipStartFromNew(false));
    EXPECT_TRUE(m.UpdateSetSkipStartFromNew(true));
}

TEST(WizardStateMachine, LatchedPreviousFiresWhenTheMeasurementGoesIdle)
{
    Machine m;
    m.setCMoravexWizardStateState(k_SetChirpLevel);
    // The measurement must be running before Previous arrives. Otherwise the Previous rule would
    // hold at once and nothing would be left to latch.
    EXPECT_TRUE(m.SetFindChirpGainStateValue(S::eFindChirpGainState::Measuring));

    EXPECT_FALSE(m.UpdateWizardPrevious());
    EXPECT_EQ(m.state(), k_SetChirpLevel);
    EXPECT_TRUE(m.flag(WizardTest::Previous));

    // Storing Idle evaluates the rules again, and the Previous flag kept from the earlier call now
    // completes one. No second input is given.
    EXPECT_TRUE(m.SetFindChirpGainStateValue(S::eFindChirpGainState::Idle));
    EXPECT_EQ(m.state(), k_MicPosition1);
    EXPECT_EQ(m.lastState(), k_SetChirpLevel);
}

// Counts the exit and entry hooks of one state and notes their order, so that leaving and
// re-entering the same state can be told from not moving at all.
class ReenteringMachine : public Machine
{
public:
    int exits = 0;
    int entries = 0;
    std::vector<std::string> order;

protected:
    void onExit_SelectMonitorAmplifier() override
    {
        ++exits;
        order.push_back("exit");
    }
    void onEntry_SelectMonitorAmplifier() override
    {
        ++entries;
        order.push_back("entry");
    }
};

TEST(WizardStateMachine, RuleToItsOwnStateReentersIt)
{
    ReenteringMachine m;
    m.setCMoravexWizardStateState(k_SelectMonitorAmplifier);
    // Arriving in the state runs the same entry hook, so the counters and the list are emptied to
    // cover only the transition under test.
    m.exits = m.entries = 0;
    m.order.clear();
    EXPECT_TRUE(m.SetCustomAmpSelectedValue(S::eCustomAmpSelected::Yes));

    EXPECT_TRUE(m.UpdateWizardNext());
    EXPECT_EQ(m.state(), k_SelectMonitorAmplifier);
    // The last state equals the current one because a rule to its own state runs as a full
    // transition: exit, entry, and cleared flags.
    EXPECT_EQ(m.lastState(), k_SelectMonitorAmplifier);
    EXPECT_EQ(m.exits, 1);
    EXPECT_EQ(m.entries, 1);
    EXPECT_EQ(m.order, (std::vector<std::string>{"exit", "entry"}));
    EXPECT_FALSE(m.flag(WizardTest::Next));
}

// Handlers and hooks that the tests steer.
class HookedMachine : public Machine
{
public:
    // Shared by the Next handlers of SelectPaInputFormat and StartFromWhat.
    bool nextVerdict = true;
    bool timerVerdict = true;
    int acceptanceCalls = 0;
    // Runs inside those two Next handlers before the verdict is returned. While it is empty the
    // handlers only return the verdict.
    std::function<void()> onNext;
    std::function<void()> onEntryConfirmStartNew;
    bool throwOnEntryDisplayError = false;
    bool throwInChoiceHook = false;
    bool throwOnCancel = false;
    // Starts at k_Num_States, which is no state of the machine, so a test can see whether the
    // entry hook ran.
    eCMoravexWizardStateState stateAfterCallInEntry = k_Num_States;

    bool WizardNextFxn() override
    {
        // Accepts each call and only counts it, which shows that this hook runs in addition to the
        // state's own handler.
        ++acceptanceCalls;
        return true;
    }

protected:
    bool SelectPaInputFormat_WizardNext() override
    {
        if (onNext)
            onNext();
        return nextVerdict;
    }
    bool StartFromWhat_WizardCancel() override
    {
        if (throwOnCancel)
            throw std::runtime_error("cancel failed");
        return true;
    }
    bool StartFromWhat_WizardNext() override
    {
        if (onNext)
            onNext();
        return nextVerdict;
    }
    bool AmpTrafficControl_WizardTimer(unsigned long) override { return timerVerdict; }
    void onEntry_ConfirmStartNew() override
    {
        if (onEntryConfirmStartNew)
            onEntryConfirmStartNew();
        // Read after the callback on purpose: if the callback caused a transition, the state seen
        // here is already the later one.
        stateAfterCallInEntry = state();
    }
    void onEntry_DisplayError() override
    {
        if (throwOnEntryDisplayError)
            throw std::runtime_error("entry failed");
    }
    bool update_Choice(eChoice) override
    {
        if (throwInChoiceHook)
            throw std::runtime_error("update hook failed");
        return true;
    }
};

TEST(WizardStateMachine, RefusingHandlerKeepsItsFlagFalseButErrorRulesStillFire)
{
    HookedMachine m;
    m.setCMoravexWizardStateState(k_SelectPaInputFormat);
    m.nextVerdict = false;

    // One refusal is enough: the acceptance hook returns true, yet the flag is not set and the
    // call returns false.
    EXPECT_FALSE(m.UpdateWizardNext());
    EXPECT_EQ(m.acceptanceCalls, 1) << "the acceptance hook runs even after a refusal";
    EXPECT_FALSE(m.flag(WizardTest::Next));
    EXPECT_EQ(m.state(), k_SelectPaInputFormat);

    // Same state and same input with the handler agreeing, which shows that the refusal alone held
    // the machine back.
    m.nextVerdict = true;
    EXPECT_TRUE(m.UpdateWizardNext());
    EXPECT_EQ(m.state(), k_SelectFirstPaInput);

    // A refused input still evaluates: the error rule needs no input.
    m.setCMoravexWizardStateState(k_SelectPaInputFormat);
    m.nextVerdict = false;
    // The handler stores the error and then refuses Next. The evaluation after the handler finds
    // the error rule true, so the state changes although the call returns false. A caller can't
    // read "no transition" from a false result.
    m.onNext = [&] { m.SetErrorValue(S::eError::Yes); };
    EXPECT_FALSE(m.UpdateWizardNext());
    EXPECT_EQ(m.state(), k_DisplayError);
}

TEST(WizardStateMachine, RefusingTimerHandlerHoldsTheState)
{
    HookedMachine m;
    m.setCMoravexWizardStateState(k_AmpTrafficControl);
    // A refused tick does not set the Timer flag, so the rules that need it can't hold. The
    // elapsed time plays no part in this override.
    m.timerVerdict = false;
    EXPECT_FALSE(m.UpdateWizardTimer(50));
    EXPECT_EQ(m.state(), k_AmpTrafficControl);

    m.timerVerdict = true;
    EXPECT_TRUE(m.UpdateWizardTimer(50));
    EXPECT_EQ(m.state(), k_SelectPaAmplifier);
}

TEST(WizardStateMachine, NoRuleHoldsInAmpTrafficControlForMonitorsOrPaAmpSetupComplete)
{
    for (S::eNextAmpState next : {S::eNextAmpState::Monitors, S::eNextAmpState::PaAmpSetupComplete}) {
        // A new machine for each value, because the Timer flag stays set when no rule fires and
        // would carry over into the next round.
        Machine m;
        m.setCMoravexWizardStateState(k_AmpTrafficControl);
        m.SetNextAmpStateValue(next);
        EXPECT_FALSE(m.UpdateWizardTimer(50));
        EXPECT_EQ(m.state(), k_AmpTrafficControl);
        // The flag shows that the tick was accepted and that it was the rules that did not hold. A
        // refusal would also return false, but with the flag clear.
        EXPECT_TRUE(m.flag(WizardTest::Timer));
    }
}

TEST(WizardStateMachine, ParameterFunctionInsideAHandlerIsEvaluatedWithTheInputsFlag)
{
    HookedMachine m;
    m.setCMoravexWizardStateState(k_StartFromWhat);
    eCMoravexWizardStateState seenInHandler = k_Num_States;
    bool nestedResult = false;
    m.onNext = [&] {
        // This call runs while the Next handler is still open, so it only stores the value. The
        // evaluation waits until the outer call has set the Next flag, and then both terms of the
        // rule hold together.
        nestedResult = m.UpdateChoice(S::eChoice::Yes);
        seenInHandler = m.state();
    };

    EXPECT_TRUE(m.UpdateWizardNext());
    EXPECT_TRUE(nestedResult) << "a nested call returns the hook's verdict alone";
    EXPECT_EQ(seenInHandler, k_StartFromWhat) << "no evaluation inside the handler";
    EXPECT_EQ(m.state(), k_ConfirmStartNew) << "Choice=Yes & Next";
}

TEST(WizardStateMachine, NestedInputReturnsTheHooksVerdictAlone)
{
    HookedMachine m;
    m.setCMoravexWizardStateState(k_StartFromWhat);
    bool nested = false;
    m.onNext = [&] { nested = m.UpdateWizardExit(); };
    // With Next refused, its flag stays clear and Exit is the only input left for the evaluation.
    // The outer call returns Next's refusal even though Exit moves the machine.
    m.nextVerdict = false;

    EXPECT_FALSE(m.UpdateWizardNext());
    EXPECT_TRUE(nested);
    EXPECT_EQ(m.state(), k_Inactive) << "the nested Exit latched and fired at the end";
}

TEST(WizardStateMachine, ParameterChangeInAnEntryActionChainsASecondTransition)
{
    HookedMachine m;
    m.setCMoravexWizardStateState(k_StartFromWhat);
    // Stored before any input is given: the rule also needs Next, so the machine stays in
    // StartFromWhat for now.
    m.SetChoiceValue(S::eChoice::Yes);
    // Unlike a call inside a handler, a parameter change inside an entry action is evaluated at
    // once. The machine goes from StartFromWhat to ConfirmStartNew and, before that entry action
    // ends, on to DisplayError.
    m.onEntryConfirmStartNew = [&] { m.UpdateError(S::eError::Yes); };

    EXPECT_TRUE(m.UpdateWizardNext());
    EXPECT_EQ(m.state(), k_DisplayError);
    // The middle state shows up here, which proves two transitions and not one direct jump.
    EXPECT_EQ(m.lastState(), k_ConfirmStartNew);
    EXPECT_EQ(m.stateAfterCallInEntry, k_DisplayError) << "the rest of the entry action runs in the later state";
}

TEST(WizardStateMachine, HandlerThatThrowsDoesNotFreezeTheMachine)
{
    HookedMachine m;
    m.setCMoravexWizardStateState(k_StartFromWhat);
    m.onNext = [] { throw std::runtime_error("handler failed"); };

    EXPECT_THROW(m.UpdateWizardNext(), std::runtime_error);
    // The lock has to be released while the exception passes through. If it stayed above 0, later
    // calls would count as nested and would only store their input without evaluating it.
    EXPECT_EQ(m.nesting(), 0);
    EXPECT_EQ(m.state(), k_StartFromWhat);

    // Assigning nullptr empties the function, so the handler skips it from here on.
    m.onNext = nullptr;
    EXPECT_TRUE(m.UpdateWizardExit()) << "the next input is evaluated";
    EXPECT_EQ(m.state(), k_Inactive);
}

TEST(WizardStateMachine, UpdateHookThatThrowsStillStoresAndLeavesTheMachineUsable)
{
    HookedMachine m;
    m.setCMoravexWizardStateState(k_StartFromWhat);
    m.throwInChoiceHook = true;
    // The value is stored before the hook runs, so the exception reaches the caller but does not
    // undo the change.
    EXPECT_THROW(m.UpdateChoice(S::eChoice::Yes), std::runtime_error);
    EXPECT_EQ(m.GetChoiceValue(), S::eChoice::Yes) << "the hook sees the value already stored";
    EXPECT_EQ(m.nesting(), 0);

    // Choice is not set again: Next alone reaches ConfirmStartNew, because Yes survived the
    // exception. The throwing hook is still armed, but an input does not call it.
    EXPECT_TRUE(m.UpdateWizardNext());
    EXPECT_EQ(m.state(), k_ConfirmStartNew);
}

TEST(WizardStateMachine, ThrowInAChainedEntryActionUnwindsEveryLevel)
{
    HookedMachine m;
    m.setCMoravexWizardStateState(k_StartFromWhat);
    m.SetChoiceValue(S::eChoice::Yes);
    m.throwOnEntryDisplayError = true;
    // The error is raised in the entry action of ConfirmStartNew and the exception in that of
    // DisplayError. It therefore passes through both transitions, and each has to give back its
    // share of the lock.
    m.onEntryConfirmStartNew = [&] { m.UpdateError(S::eError::Yes); };

    EXPECT_THROW(m.UpdateWizardNext(), std::runtime_error);
    EXPECT_EQ(m.nesting(), 0);
    EXPECT_EQ(m.state(), k_DisplayError) << "the state changed before its entry action threw";

    m.throwOnEntryDisplayError = false;
    EXPECT_TRUE(m.UpdateWizardNext());
    EXPECT_EQ(m.state(), k_Inactive);
}

TEST(WizardStateMachine, ThrowFromANestedHandlerUnwindsEveryLevel)
{
    HookedMachine m;
    m.setCMoravexWizardStateState(k_StartFromWhat);
    m.throwOnCancel = true;
    // Two calls are open when the Cancel handler throws, the outer Next and the nested Cancel, so
    // the lock has to come down by both.
    m.onNext = [&] { m.UpdateWizardCancel(); };

    EXPECT_THROW(m.UpdateWizardNext(), std::runtime_error);
    EXPECT_EQ(m.nesting(), 0);

    m.throwOnCancel = false;
    m.onNext = nullptr;
    // The machine is still in StartFromWhat, so an ordinary Choice=No with Next shows that
    // evaluation works again.
    m.SetChoiceValue(S::eChoice::No);
    EXPECT_TRUE(m.UpdateWizardNext());
    EXPECT_EQ(m.state(), k_ConfirmCurrentSettings);
}

TEST(WizardStateMachine, ResetStateReturnsToInactiveKeepingParameters)
{
    HookedMachine m;
    m.setCMoravexWizardStateState(k_StartFromWhat);
    m.SetPaInputFormatValue(S::ePaInputFormat::Lcr);
    m.onNext = [] { throw std::runtime_error("handler failed"); };
    EXPECT_THROW(m.UpdateWizardNext(), std::runtime_error);

    m.ResetState();
    EXPECT_EQ(m.state(), k_Inactive);
    // An ordinary transition to Inactive would have recorded StartFromWhat here. The reset sets
    // both states back and leaves the parameters as they were.
    EXPECT_EQ(m.lastState(), k_Inactive);
    EXPECT_EQ(m.nesting(), 0);
    EXPECT_EQ(m.GetPaInputFormatValue(), S::ePaInputFormat::Lcr);
}

// Notes hook calls by name in the order they come. Only three of the initialize hooks are
// overridden, which is enough to check their order.
class InitializingMachine : public Machine
{
public:
    std::vector<std::string> calls;

protected:
    void initialize_Inactive() override { calls.push_back("Inactive"); }
    void initialize_AmpTrafficControl() override { calls.push_back("AmpTrafficControl"); }
    void initialize_WizardTestMode() override { calls.push_back("WizardTestMode"); }
    // Recorded too, so that an entry action run by Initialize() would show up as an extra item in
    // the list.
    void onEntry_Inactive() override { calls.push_back("entry"); }
};

TEST(WizardStateMachine, InitializeCallsEveryInitializeHookInStateOrderAndNothingElse)
{
    InitializingMachine m;
    EXPECT_TRUE(m.calls.empty()) << "the constructor calls no hook";
    m.Initialize();
    EXPECT_EQ(m.calls, (std::vector<std::string>{"Inactive", "AmpTrafficControl", "WizardTestMode"}));
    EXPECT_EQ(m.state(), k_Inactive);
}

// Swaps the global assertion handler for a silent one while it lives, so that a test can provoke
// failures and read them afterwards. The destructor puts the previous handler back, also when an
// ASSERT leaves the test early.
class AssertionCapture
{
public:
    AssertionCapture()
        : m_previous(Kst::setAssertionHandler([](const Kst::AssertionFailure&) {}))
    {
        // The failure count is shared by the whole process, so it has to start from zero here for
        // the exact counts in the test to hold.
        Kst::resetAssertionFailures();
    }
    ~AssertionCapture() { Kst::setAssertionHandler(m_previous); }

private:
    Kst::AssertionHandler m_previous;
};

TEST(WizardStateMachine, StateOutsideTheTableIsReportedAndNotTaken)
{
    // Declared before the machine and so destroyed after it, which keeps the silent handler in
    // place for the machine's whole life.
    AssertionCapture capture;
    ReenteringMachine m;
    m.setCMoravexWizardStateState(k_SelectMonitorAmplifier);
    EXPECT_FALSE(m.UpdateWizardCancel()) << "no Cancel rule here";
    // Must hold before going on: the later check that the flags are cleared proves nothing unless
    // one was set.
    ASSERT_TRUE(m.flag(WizardTest::Cancel));
    m.exits = m.entries = 0;

    // The exit and entry actions still run and the flags are still cleared.
    m.setCMoravexWizardStateState(static_cast<eCMoravexWizardStateState>(k_Num_States));
    // k_Num_States is the first number past the last state. The change is reported once and the
    // state variable keeps its value.
    EXPECT_EQ(Kst::assertionFailureCount(), 1u);
    EXPECT_EQ(Kst::lastAssertionFailure().file, "CMoravexWizardState");
    EXPECT_EQ(m.state(), k_SelectMonitorAmplifier);
    // Still the state from before SelectMonitorAmplifier: a rejected change does not touch the
    // last state either.
    EXPECT_EQ(m.lastState(), k_Inactive);
    EXPECT_EQ(m.exits, 1);
    EXPECT_EQ(m.entries, 1);
    EXPECT_FALSE(m.flag(WizardTest::Cancel));

    // The other side of the range. The count runs on from the first failure, hence 2.
    m.setCMoravexWizardStateState(static_cast<eCMoravexWizardStateState>(-1));
    EXPECT_EQ(Kst::assertionFailureCount(), 2u);
    EXPECT_EQ(m.state(), k_SelectMonitorAmplifier);
}

TEST(WizardStateMachine, TestModeHasNoErrorRuleAndLeavesOnExit)
{
    Machine m;
    m.setCMoravexWizardStateState(k_WizardTestMode);
    EXPECT_FALSE(m.UpdateWizardNext());
    // For a parameter, true means that the value was taken and not that the state changed. Here
    // Yes is stored and the machine stays where it is.
    EXPECT_TRUE(m.UpdateError(S::eError::Yes));
    EXPECT_EQ(m.state(), k_WizardTestMode);
    EXPECT_TRUE(m.UpdateWizardExit());
    EXPECT_EQ(m.state(), k_Inactive);
}

} // namespace
