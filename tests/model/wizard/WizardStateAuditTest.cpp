// Audit of the generated machine: its sizes, every parameter's name, type,
// values, default and maximum, and the bounds the parameter functions keep.

#include "WizardStateTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

using Table = CMoravexWizardStateTable;
using WizardTest::Machine;

namespace {

// One expected row of the machine's parameter table. A row carries no index of its own: its place
// in the array below is the parameter's index, so a row inserted or moved shifts the checks of all
// rows after it.
struct ExpectedParameter
{
    const char* name;
    const char* type;
    const char* function;
    // Default and maximum are kept as text, whatever the type, and turned into numbers by
    // parameterValue with the row's index. Enumerations use a value's name, the others a literal
    // such as true, 0 or -120.0.
    const char* defaultValue;
    // The highest value still accepted. In the enumeration rows it is the last name of the values
    // list, so appending a value means changing both.
    const char* maximum;
    // Compared as one string with the result of joined(), so order, spelling and the comma with
    // one space all count. Bool, int and float rows leave it empty.
    const char* values; // enumerations, in order
    // The number of rule terms that name this parameter, not of rules: a rule testing it twice
    // would count twice. Zero means that no rule looks at it.
    int rulesTesting;
};

// The wizard's parameters in holder order.
const ExpectedParameter expectedParameters[] = {
    {"Error", "eError", "UpdateError", "No", "Yes", "No, Yes", 124},
    {"RunAll", "eRunAll", "UpdateRunAll", "None", "Wizards", "None, Setup, Wizards", 14},
    {"SkipStartFromNew", "bool", "UpdateSetSkipStartFromNew", "true", "true", "", 2},
    {"WexlinkWizard", "bool", "UpdateWexlinkWizard", "false", "true", "", 5},
    {"Wexlink96kSampleRateWarning", "bool", "UpdateWexlink96kSampleRateWarning", "false", "true", "", 2},
    {"AreWexlinkInputConsecutive", "eAreWexlinkInputConsecutive", "UpdateAreWexlinkInputConsecutive", "No", "Yes",
     "No, Yes", 4},
    {"AreWexlinkOutputConsecutive", "eAreWexlinkOutputConsecutive", "UpdateAreWexlinkOutputConsecutive", "No", "Yes",
     "No, Yes", 6},
    {"WexlinkDuplicateChannelWarning", "bool", "UpdateWexlinkDuplicateChannelWarning", "false", "true", "", 4},
    {"ItemsToSetup", "eItemsToSetup", "UpdateItemsToSetup", "PaSystem", "PaSystemAndStageMonitors",
     "PaSystem, StageMonitors, PaSystemAndStageMonitors", 6},
    {"PaInputFormat", "ePaInputFormat", "UpdatePaInputFormat", "Mono", "Lcr", "Mono, Stereo, Lcr", 6},
    {"PaOutputFormat", "ePaOutputFormat", "UpdatePaOutputFormat", "Mono", "LCR", "Mono, MonoX2, MonoX3, Stereo, LCR",
     5},
    {"UsingSubs", "eUsingSubs", "UpdateUsingSubs", "No", "Yes", "No, Yes", 1},
    {"SubsAuxFed", "eSubsAuxFed", "UpdateSubsAuxFed", "No", "Yes", "No, Yes", 4},
    {"SubOutputFormat", "eSubOutputFormat", "UpdateSubOutputFormat", "Mono", "LCR", "Mono, MonoX2, MonoX3, Stereo, LCR",
     0},
    {"OutputsUsed", "eOutputsUsed", "UpdateOutputsUsed", "None", "Six", "None, One, Two, Three, Four, Five, Six", 2},
    {"AmpSelectChannel", "eAmpSelectChannel", "UpdateAmpSelectChannel", "None", "Done",
     "None, Output1, Output2, Output3, Output4, Output5, Output6, Done", 0},
    {"AmpSelectWay", "eAmpSelectWay", "UpdateAmpSelectWay", "None", "Done", "None, Way1, Way2, Way3, Way4, Done", 0},
    {"NextAmpState", "eNextAmpState", "UpdateNextAmpState", "SelectAmp", "SelectMonitorSpeaker",
     "SelectAmp, SetLevel, Monitors, PromptApplySetup, MainSpeakerMode, UsingSubs, SubSpeakerBrand, SubAmpBridgeMode, "
     "KlumeSensitivity, SetAmpSensitivity, PaAmpSetupComplete, AllOutputsUsedNoneLeftForMonitors, SelectMonitorSpeaker",
     11},
    {"LastAmpState", "eLastAmpState", "UpdateLastAmpState", "SelectAmp", "SelectMonitorSpeaker",
     "SelectAmp, SetLevel, UsingSubs, SubSpeakerBrand, MainSpeakerMode, SubAmpBridgeMode, PaAmpSetupComplete, "
     "AllOutputsUsedNoneLeftForMonitors, SelectMonitorSpeaker",
     0},
    {"NextInputSelectState", "eNextInputSelectState", "UpdateNextInputSelectState", "PaInput2", "PromptApplySetup",
     "PaInput2, PaInput3, SelectMainSpeaker, SelectPaOutputFormat, SelectSubOutputFormat, Monitor, "
     "PromptHwlMonitorInput, PromptApplySetup",
     8},
    {"PreviousInputSelectState", "ePreviousInputSelectState", "UpdatePreviousInputSelectState", "PaInput1", "Monitor",
     "PaInput1, PaInput2, PaInput3, SelectAuxFedSubInput, Monitor", 5},
    {"DetailForJackFormatNeedsToChange", "eDetailForJackFormatNeedsToChange", "UpdateDetailForJackFormatNeedsToChange",
     "None", "ClkRefToOptionCard", "None, Jack1ToAnalog, Jack1ToAes, Jack2ToAnalog, Jack2ToAes, ClkRefToOptionCard", 0},
    {"AudioFormatForInputJack1", "eAudioFormatForInputJack1", "UpdateAudioFormatForInputJack1", "Dont_Care", "Aes",
     "Dont_Care, Analog, Aes", 0},
    {"AudioFormatForInputJack2", "eAudioFormatForInputJack2", "UpdateAudioFormatForInputJack2", "Dont_Care", "Aes",
     "Dont_Care, Analog, Aes", 0},
    {"ClockRef", "eClockRef", "UpdateClockRef", "Dont_Care", "OptionCard", "Dont_Care, OptionCard", 0},
    {"ShowOptionCardConnections", "eShowOptionCardConnections", "UpdateShowOptionCardConnections", "No", "Yes",
     "No, Yes", 1},
    {"InputFormatChangeNotice", "eInputFormatChangeNotice", "UpdateInputFormatChangeNotice", "No", "Yes", "No, Yes", 5},
    {"InputOnly", "eInputOnly", "UpdateInputOnly", "No", "Yes", "No, Yes", 0},
    {"GEQOnly", "eGEQOnly", "UpdateGEQOnly", "No", "Yes", "No, Yes", 0},
    {"Choice", "eChoice", "UpdateChoice", "No", "Yes", "No, Yes", 75},
    {"AutoEQChoice", "eAutoEQChoice", "UpdateAutoEQChoice", "RunLevelAssistAutoEQ", "RunAutoEQ",
     "RunLevelAssistAutoEQ, RunLevelAssist, RunAutoEQ", 5},
    {"AutoEQMeasurements", "eAutoEQMeasurements", "UpdateAutoEQMeasurements", "TwoPositions", "FourPositions",
     "TwoPositions, ThreePositions, FourPositions", 0},
    {"AutoEQConfigLoaded", "eAutoEQConfigLoaded", "UpdateAutoEQConfigLoaded", "No", "Yes", "No, Yes", 0},
    {"CrossoverConfig", "eCrossoverConfig", "UpdateCrossoverConfig", "2x6", "2x6", "2x2, 2x3, 2x4, 2x5, 2x6", 0},
    {"SelectedCrossoverIs1x1", "eSelectedCrossoverIs1x1", "UpdateSelectedCrossoverIs1x1", "No", "Yes", "No, Yes", 5},
    {"ColumnContainsOnlyOneObject", "eColumnContainsOnlyOneObject", "UpdateColumnContainsOnlyOneObject", "No", "Yes",
     "No, Yes", 37},
    {"CurrentlySelectingFirstMonitorAmp", "eCurrentlySelectingFirstMonitorAmp",
     "UpdateCurrentlySelectingFirstMonitorAmp", "No", "Yes", "No, Yes", 4},
    {"CurrentlySelectingLastMonitorAmp", "eCurrentlySelectingLastMonitorAmp", "UpdateCurrentlySelectingLastMonitorAmp",
     "No", "Yes", "No, Yes", 3},
    {"PreviousMonitorAmpInList", "ePreviousMonitorAmpInList", "UpdatePreviousMonitorAmpInList", "No", "Yes", "No, Yes",
     2},
    {"PreviousMonitorAmpIsKlume", "ePreviousMonitorAmpIsKlume", "UpdatePreviousMonitorAmpIsKlume", "No", "Yes",
     "No, Yes", 3},
    {"NextMonitorIsPoweredSpeaker", "eNextMonitorIsPoweredSpeaker", "UpdateNextMonitorIsPoweredSpeaker", "No", "Yes",
     "No, Yes", 3},
    {"CurrentMonitorIsPoweredSpeaker", "eCurrentMonitorIsPoweredSpeaker", "UpdateCurrentMonitorIsPoweredSpeaker", "No",
     "Yes", "No, Yes", 4},
    {"CurrentMonitorAmpHasSensitivity", "eCurrentMonitorAmpHasSensitivity", "UpdateCurrentMonitorAmpHasSensitivity",
     "No", "Yes", "No, Yes", 1},
    {"GEQConfig", "eGEQConfig", "UpdateGEQConfig", "Stereo", "Stereo", "Mono, Stereo", 0},
    {"FindChirpGainState", "eFindChirpGainState", "UpdateFindChirpGainState", "Idle", "GettingResult",
     "Idle, Measuring, GettingResult", 3},
    {"FindChirpGainResult", "eFindChirpGainResult", "UpdateFindChirpGainResult", "None", "ChirpGainFound",
     "None, NoRtaMicDetected, InputClip, EnvironmentTooNoisy, SignalNotDetected, SignalLevelTooLow, SnrAcceptable, "
     "DoneWithMeasurement, ReadyForNextMeasurement, ChirpGainFound",
     6},
    {"LevelAssistState", "eLevelAssistState", "UpdateLevelAssistState", "Idle", "GettingResult",
     "Idle, Measuring, GettingResult", 6},
    {"LevelAssistResult", "eLevelAssistResult", "UpdateLevelAssistResult", "None", "MakeManualAdjustment",
     "None, NoRtaMicDetected, InputClip, EnvironmentTooNoisy, TooMuchNoiseIncrease, SignalNotHeard, SignalTooLow, "
     "DoneWithMeasurement, ReadyForNextMeasurement, MakeManualAdjustment",
     15},
    {"SweepLevel", "float", "UpdateSweepLevel", "-120.0", "0.0", "", 0},
    {"SweepsDone", "eSweepsDone", "UpdateSweepsDone", "None", "Eight",
     "None, One, Two, Three, Four, Five, Six, Seven, Eight", 0},
    {"LevelAssistOutput", "eLevelAssistOutput", "UpdateLevelAssistOutput", "Done", "Done",
     "Output1, Output2, Output3, Output4, Output5, Output6, Done", 2},
    {"AutoEqState", "eAutoEqState", "UpdateAutoEqState", "Idle", "ResultsReady",
     "Idle, Measuring, CalculatingResults, ResultsReady", 3},
    {"AutoEqResult", "eAutoEqResult", "UpdateAutoEqResult", "None", "AutoEqResultsReady",
     "None, NoRtaMicDetected, InputClip, EnvironmentTooNoisy, TooMuchNoiseIncrease, SignalNotHeard, SignalTooLow, "
     "DoneWithMeasurement, ReadyForNextMeasurement, ReadyForNextMicPosition, ReadyToCalculateAutoEq, "
     "AutoEqResultsReady",
     7},
    {"CurrentMicPosition", "eCurrentMicPosition", "UpdateCurrentMicPosition", "None", "Done",
     "None, One, Two, Three, Four, Done", 1},
    {"NoMic", "eNoMic", "UpdateNoMic", "No", "Yes", "No, Yes", 0},
    {"Clip", "eClip", "UpdateClip", "No", "Yes", "No, Yes", 0},
    {"SignalNotHeard", "eSignalNotHeard", "UpdateSignalNotHeard", "No", "Yes", "No, Yes", 0},
    {"HighNoise", "eHighNoise", "UpdateHighNoise", "No", "Yes", "No, Yes", 0},
    {"TooMuchNoise", "eTooMuchNoise", "UpdateTooMuchNoise", "No", "Yes", "No, Yes", 0},
    {"SignalNotEnough", "eSignalNotEnough", "UpdateSignalNotEnough", "No", "Yes", "No, Yes", 0},
    {"LeftNotDetected", "eLeftNotDetected", "UpdateLeftNotDetected", "No", "Yes", "No, Yes", 0},
    {"RightNotDetected", "eRightNotDetected", "UpdateRightNotDetected", "No", "Yes", "No, Yes", 0},
    {"NeedAdjust", "eNeedAdjust", "UpdateNeedAdjust", "No", "Yes", "No, Yes", 0},
    {"Speaker2Way", "eSpeaker2Way", "UpdateSpeaker2Way", "Yes", "Yes", "No, Yes", 3},
    {"Speaker3Way", "eSpeaker3Way", "UpdateSpeaker3Way", "Yes", "Yes", "No, Yes", 3},
    {"SpeakerMultiUse", "eSpeakerMultiUse", "UpdateSpeakerMultiUse", "No", "Yes", "No, Yes", 3},
    {"SpeakerIsPowered", "eSpeakerIsPowered", "UpdateSpeakerIsPowered", "No", "Yes", "No, Yes", 6},
    {"SubSpeakerPowered", "eSubSpeakerPowered", "UpdateSubSpeakerPowered", "No", "Yes", "No, Yes", 0},
    {"CustomAmpSelected", "eCustomAmpSelected", "UpdateCustomAmpSelected", "No", "Yes", "No, Yes", 2},
    {"AdjustAmpSensitivity", "eAdjustAmpSensitivity", "UpdateAdjustAmpSensitivity", "No", "Yes", "No, Yes", 2},
    {"UsingKLumeAmp", "eUsingKLumeAmp", "UpdateUsingKLumeAmp", "No", "Yes", "No, Yes", 2},
    {"SetupMidAmp", "eSetupMidAmp", "UpdateSetupMidAmp", "Yes", "Yes", "No, Yes", 0},
    {"CustomMidAmpSelected", "eCustomMidAmpSelected", "UpdateCustomMidAmpSelected", "No", "Yes", "No, Yes", 0},
    {"AdjustMidAmpSensitivity", "eAdjustMidAmpSensitivity", "UpdateAdjustMidAmpSensitivity", "No", "Yes", "No, Yes", 0},
    {"UsingKLumeMidAmp", "eUsingKLumeMidAmp", "UpdateUsingKLumeMidAmp", "No", "Yes", "No, Yes", 0},
    {"SetupLowAmp", "eSetupLowAmp", "UpdateSetupLowAmp", "Yes", "Yes", "No, Yes", 0},
    {"CustomLowAmpSelected", "eCustomLowAmpSelected", "UpdateCustomLowAmpSelected", "No", "Yes", "No, Yes", 0},
    {"AdjustLowAmpSensitivity", "eAdjustLowAmpSensitivity", "UpdateAdjustLowAmpSensitivity", "No", "Yes", "No, Yes", 0},
    {"UsingKLumeLowAmp", "eUsingKLumeLowAmp", "UpdateUsingKLumeLowAmp", "No", "Yes", "No, Yes", 0},
    {"SetupLowAmpBridgeMode", "eSetupLowAmpBridgeMode", "UpdateSetupLowAmpBridgeMode", "Yes", "Yes", "No, Yes", 0},
    {"HwlDone", "eHwlDone", "UpdateHwlDone", "No", "Yes", "No, Yes", 2},
    {"CurrentMonitor", "int", "UpdateCurrentMonitor", "0", "6", "", 5},
    {"MonitorCount", "int", "UpdateMonitorCount", "0", "6", "", 0},
    {"MonitorOutputsAvailable", "int", "UpdateMonitorOutputsAvailable", "0", "6", "", 7},
    {"MonitorInputProcessingRowsAvailable", "int", "UpdateMonitorInputProcessingRowsAvailable", "0", "3", "", 0},
    {"MonitorInputSelectDone", "eMonitorInputSelectDone", "UpdateMonitorInputSelectDone", "No", "Yes", "No, Yes", 2},
    {"MonitorSkipHwl", "eMonitorSkipHwl", "UpdateMonitorSkipHwl", "No", "Yes", "No, Yes", 8},
};

// Spells a parameter's value names the way the expected rows do. Without any values the loop never
// runs and the result is empty, which is what the bool, int and float rows expect.
std::string joined(const Table::Parameter& p)
{
    std::string text;
    // The separator goes before each value but the first: v = 0 adds "No", v = 1 adds ", Yes",
    // giving "No, Yes" with nothing trailing.
    for (int v = 0; v < p.valueCount; ++v)
        text += (v ? ", " : "") + std::string(p.values[v]);
    return text;
}

// Pins the sizes of the table, then walks state by state through each one's rules and their terms
// to check the shape of the rules, and at last looks for states that no rule leads to. Adding a
// state, parameter or rule on purpose means updating the numbers here.
TEST(WizardStateAudit, SizesOfTheMachine)
{
    // The STREQ form compares characters; EXPECT_EQ on two C strings would compare their
    // addresses.
    EXPECT_STREQ(Table::moduleName(), "CMoravexWizardState");
    // The table's count and the enumeration's k_Num_States are checked against the same number, so
    // the two cannot drift apart. States count from 0, which makes 128 the last one.
    EXPECT_EQ(Table::stateCount(), 129);
    EXPECT_EQ(k_Num_States, 129);
    EXPECT_EQ(k_Inactive, 0);
    EXPECT_EQ(k_DisplayError, 1);
    EXPECT_EQ(k_WizardTestMode, 128);
    EXPECT_EQ(Table::parameterCount(), 87);
    // With the 124 error rules found below, this leaves 721 - 124 = 597 rules that wait for an
    // input.
    EXPECT_EQ(Table::ruleCount(), 721);

    // An assertion rather than an expectation, as the loop below reads inputs 0 to 4 and must not
    // run on a shorter table.
    ASSERT_EQ(Table::inputCount(), 5);
    const char* inputs[] = {"WizardNext", "WizardPrevious", "WizardExit", "WizardCancel", "WizardTimer"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(Table::input(i).name, inputs[i]);
        // The function name is built from the input's name, WizardNext giving UpdateWizardNext.
        // The std::string on both sides makes this a comparison of text.
        EXPECT_EQ(std::string(Table::input(i).function), std::string("Update") + inputs[i]);
        // Only the last input, WizardTimer, carries an argument, the elapsed time; the four others
        // must have an empty type, not a null one.
        EXPECT_STREQ(Table::input(i).argumentType, i == 4 ? "unsigned long" : "");
    }

    int errorRules = 0, mostRules = 0, mostTerms = 0, withoutInput = 0;
    // Holds the state of each error rule met, one entry per rule, so that the states without such
    // a rule can be checked by name after the walk.
    std::vector<int> errorRuleStates;
    for (int s = 0; s < Table::stateCount(); ++s) {
        const Table::State& state = Table::state(s);
        mostRules = std::max(mostRules, state.ruleCount);
        // A state owns one unbroken run of rules, given by its first index and a count. A state
        // with a count of 0, such as Inactive, skips the body.
        for (int r = state.firstRule; r < state.firstRule + state.ruleCount; ++r) {
            const Table::Rule& rule = Table::rule(r);
            mostTerms = std::max(mostTerms, rule.termCount);
            int inputTerms = 0;
            // Terms are laid out like rules, as a run of termCount entries from firstTerm. The
            // comparison adds 1 for each input term and 0 for a parameter term.
            for (int t = rule.firstTerm; t < rule.firstTerm + rule.termCount; ++t)
                inputTerms += Table::term(t).kind == Table::TermKind::Input;
            const Table::Term& first = Table::term(rule.firstTerm);
            // An error rule is known by its shape alone: a single term asking that parameter 0,
            // Error, equals 1, Yes, and a move to DisplayError. A rule with a further condition
            // falls into the other branch and must then name an input.
            if (rule.termCount == 1 && first.kind == Table::TermKind::Parameter && first.index == 0 && first.value == 1
                && rule.destination == k_DisplayError) {
                ++errorRules;
                errorRuleStates.push_back(s);
            } else {
                // Exactly one input, since a rule with none would fire on parameters alone, and
                // one with two would need two inputs at once.
                EXPECT_EQ(inputTerms, 1) << "every other rule names one input: " << state.name;
            }
            // Counted for both branches. The total equal to the number of error rules confirms
            // that no other rule goes without an input.
            withoutInput += inputTerms == 0;
        }
    }
    // 129 states less the five listed below leaves 124, which is one error rule for each of the
    // remaining states as long as none has two.
    EXPECT_EQ(errorRules, 124);
    EXPECT_EQ(withoutInput, 124);
    // These two are the largest counts met in any one state and any one rule, not totals.
    EXPECT_EQ(mostRules, 16);
    EXPECT_EQ(mostTerms, 4);
    // The five states that must have no error rule. For DisplayError such a rule would lead from
    // the state to itself.
    for (int s :
         {k_Inactive, k_DisplayError, k_SelectPaAmplifierLevel, k_SelectMonitorAmplifierLevel, k_WizardTestMode})
        EXPECT_EQ(std::count(errorRuleStates.begin(), errorRuleStates.end(), s), 0) << WizardTest::stateName(s);

    // Three states are entered by a direct state change only.
    std::map<int, int> entered;
    // Indexing the map creates a missing entry as 0 before adding 1, so afterwards a state has a
    // key exactly when some rule leads to it.
    for (int r = 0; r < Table::ruleCount(); ++r)
        ++entered[Table::rule(r).destination];
    std::vector<int> never;
    // Walking the states in ascending order leaves the list sorted by state number.
    for (int s = 0; s < Table::stateCount(); ++s) {
        if (!entered.count(s))
            never.push_back(s);
    }
    // Vectors compare element by element, so the expected states must stand in ascending order
    // too, ending with WizardTestMode, 128. Inactive is not among them: some rule leads back to
    // it.
    EXPECT_EQ(never, (std::vector<int>{k_AutoEQMeasuringLeftNotDetected, k_AutoEQMeasuringRightNotDetected,
                                       k_WizardTestMode}));
}

// Goes through the expected rows and the table side by side, by index, and checks both the
// description of each parameter and the value a new machine holds for it.
TEST(WizardStateAudit, ParametersMatchTheirDefinitions)
{
    // Must stop the test on a mismatch, as the loop below uses one index for both tables and would
    // read past the shorter one.
    ASSERT_EQ(std::size(expectedParameters), static_cast<std::size_t>(Table::parameterCount()));
    std::map<int, int> testedBy;
    // Runs over all terms directly, without going through states and rules, which is why the
    // result counts terms.
    for (int t = 0; t < Table::termCount(); ++t) {
        if (Table::term(t).kind == Table::TermKind::Parameter)
            ++testedBy[Table::term(t).index];
    }
    const Machine m;
    for (int i = 0; i < Table::parameterCount(); ++i) {
        const ExpectedParameter& e = expectedParameters[i];
        const Table::Parameter& p = Table::parameter(i);
        // Adds the parameter's name to any failure in this pass; the line number alone would be
        // the same for all rows.
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(p.name, e.name);
        EXPECT_STREQ(p.type, e.type);
        EXPECT_STREQ(p.updateFunction, e.function);
        EXPECT_EQ(joined(p), e.values);
        // The index is needed because a name has meaning only within its own list: Done is the
        // eighth value of AmpSelectChannel but the seventh of LevelAssistOutput.
        EXPECT_EQ(p.defaultValue, WizardTest::parameterValue(i, e.defaultValue));
        EXPECT_EQ(p.maximum, WizardTest::parameterValue(i, e.maximum));
        EXPECT_EQ(p.get(m), p.defaultValue) << "a new machine holds the default";
        // For a parameter that no term names, the lookup creates an entry of 0, matching rows such
        // as SubOutputFormat. This is why the map cannot be const.
        EXPECT_EQ(testedBy[i], e.rulesTesting);
    }
}

// Checks the typed getters, which the table tests do not call by name. Many of the parameters
// chosen have a default other than their first value, so a getter that merely returned zero would
// be caught.
TEST(WizardStateAudit, TypedGettersGiveDefaultsAndMaxima)
{
    using S = CMoravexWizardState;
    const Machine m;
    EXPECT_EQ(m.GetLevelAssistOutputValue(), S::eLevelAssistOutput::Done);
    EXPECT_EQ(m.GetLevelAssistOutputMax(), S::eLevelAssistOutput::Done);
    // The table spells this value "2x6"; the enumerator has an underscore in front because a C++
    // name cannot begin with a digit.
    EXPECT_EQ(m.GetCrossoverConfigValue(), S::eCrossoverConfig::_2x6);
    EXPECT_EQ(m.GetCrossoverConfigDefault(), S::eCrossoverConfig::_2x6);
    EXPECT_EQ(m.GetGEQConfigValue(), S::eGEQConfig::Stereo);
    EXPECT_EQ(m.GetAudioFormatForInputJack1Value(), S::eAudioFormatForInputJack1::Dont_Care);
    EXPECT_EQ(m.GetSpeaker2WayValue(), S::eSpeaker2Way::Yes);
    EXPECT_EQ(m.GetSpeaker3WayValue(), S::eSpeaker3Way::Yes);
    EXPECT_EQ(m.GetSetupMidAmpValue(), S::eSetupMidAmp::Yes);
    EXPECT_EQ(m.GetSetupLowAmpValue(), S::eSetupLowAmp::Yes);
    EXPECT_EQ(m.GetSetupLowAmpBridgeModeValue(), S::eSetupLowAmpBridgeMode::Yes);
    EXPECT_TRUE(m.GetSkipStartFromNewValue());
    EXPECT_TRUE(m.GetSkipStartFromNewMax());
    // Exact comparison works here, as -120 and 0 are both represented exactly in a float.
    EXPECT_EQ(m.GetSweepLevelValue(), -120.0f);
    EXPECT_EQ(m.GetSweepLevelMax(), 0.0f);
    EXPECT_EQ(m.GetMonitorInputProcessingRowsAvailableMax(), 3);
    EXPECT_EQ(m.GetFindChirpGainStateValue(), S::eFindChirpGainState::Idle);
    EXPECT_EQ(m.GetLevelAssistStateValue(), S::eLevelAssistState::Idle);
    EXPECT_EQ(m.GetAutoEqStateValue(), S::eAutoEqState::Idle);
}

// Tries the upper bound of each parameter on a machine of its own, so no value stored for one
// parameter can influence the next.
TEST(WizardStateAudit, ParameterFunctionsAcceptTheMaximumAndRefuseMore)
{
    for (int i = 0; i < Table::parameterCount(); ++i) {
        const Table::Parameter& p = Table::parameter(i);
        SCOPED_TRACE(p.name);
        // Inactive has no rules, so storing changes nothing else.
        Machine m;
        // The bound is inclusive: the maximum itself must be accepted and then read back
        // unchanged.
        EXPECT_TRUE(p.update(m, p.maximum));
        EXPECT_EQ(p.get(m), p.maximum);
        // Back to the default before the refusals. Left at the maximum, the parameter could not
        // show whether a larger value was refused or cut down to the maximum.
        EXPECT_TRUE(p.set(m, p.defaultValue));
        if (p.kind == Table::ParameterKind::Bool)
            continue; // every bool is within its maximum true
        // The nearest convenient step over the bound: whole numbers and enumerations go up by one,
        // so Error tries 2 and CurrentMonitor 7, while SweepLevel tries 0.5. A double holds each
        // of these exactly.
        const double above = p.kind == Table::ParameterKind::Float ? p.maximum + 0.5 : p.maximum + 1;
        // Both ways of storing must refuse, by returning false; neither may rely on the other to
        // check the bound.
        EXPECT_FALSE(p.update(m, above));
        EXPECT_FALSE(p.set(m, above));
        // A refused call must also leave the stored value alone, so the default set above is still
        // there.
        EXPECT_EQ(p.get(m), p.defaultValue);
        EXPECT_EQ(m.state(), k_Inactive);
    }
}

} // namespace
