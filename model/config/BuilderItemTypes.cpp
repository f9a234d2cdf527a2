/*
 * Defines the strings by which the builder recognises items and fixed objects, and groups them
 * into lists. Element 0 of a configuration item is compared with these strings, so a changed
 * spelling makes items stored under the old one unknown. BuilderItems also derives the number of
 * rows from them: some types always take one row, crossovers take their output count, and the
 * others store a number. The lists copy the constants on their first call, so they must not be
 * called from the static initialisation of another source file, where these strings may not exist
 * yet.
 */
#include "config/BuilderItemTypes.h"

// BuilderItems::itemSpan searches for "In_Mixer" inside the type, so a longer name containing it
// would also count as one row.
const std::string BuilderItemTypes::kInMixer = "In_Mixer";
// The seven input routers share the part "In_Router", which is what gives them a fixed span of one
// row. A new router spelled without it would have its span read from element 1 instead.
const std::string BuilderItemTypes::kInRouterIn1 = "In_Router_In1";
const std::string BuilderItemTypes::kInRouterIn2 = "In_Router_In2";
const std::string BuilderItemTypes::kInRouterIn3 = "In_Router_In3";
const std::string BuilderItemTypes::kInRouterIn4 = "In_Router_In4";
const std::string BuilderItemTypes::kInRouterIn5 = "In_Router_In5";
const std::string BuilderItemTypes::kInRouterIn6 = "In_Router_In6";
const std::string BuilderItemTypes::kInRouterIn7 = "In_Router_In7";
// From here to In_SubharmonicSynth the types have no fixed span: element 1 of the item says how
// many rows it covers, and linking writes that number.
const std::string BuilderItemTypes::kInHwl = "In_Hwl";
const std::string BuilderItemTypes::kInAgc = "In_AGC";
const std::string BuilderItemTypes::kInDelay = "In_Delay";
const std::string BuilderItemTypes::kInCompressor = "In_Compressor";
const std::string BuilderItemTypes::kInGeq = "In_GEQ";
const std::string BuilderItemTypes::kInGate = "In_Gate";
const std::string BuilderItemTypes::kInPeq = "In_PEQ";
const std::string BuilderItemTypes::kInSubharmonicSynth = "In_SubharmonicSynth";
// The three mixers are matched by their common part "Mid_Mixer" and take one row each, whatever
// element 1 holds.
const std::string BuilderItemTypes::kMidMixerAbc = "Mid_Mixer_ABC";
const std::string BuilderItemTypes::kMidMixer123 = "Mid_Mixer_123";
const std::string BuilderItemTypes::kMidMixerInputs = "Mid_Mixer_Inputs";
// All middle routers down to Mid_Router_In7 contain "Mid_Router" and so take one row.
const std::string BuilderItemTypes::kMidRouterA = "Mid_Router_A";
const std::string BuilderItemTypes::kMidRouterB = "Mid_Router_B";
const std::string BuilderItemTypes::kMidRouterC = "Mid_Router_C";
// The plus sign belongs to the string although the constant's name drops it. "Mid_Router_A" is
// also the beginning of this value, so single routers can only be told apart by comparing the
// whole string.
const std::string BuilderItemTypes::kMidRouterAB = "Mid_Router_A+B";
const std::string BuilderItemTypes::kMidRouterBC = "Mid_Router_B+C";
const std::string BuilderItemTypes::kMidRouterABC = "Mid_Router_A+B+C";
const std::string BuilderItemTypes::kMidRouter1 = "Mid_Router_1";
const std::string BuilderItemTypes::kMidRouter2 = "Mid_Router_2";
const std::string BuilderItemTypes::kMidRouter3 = "Mid_Router_3";
const std::string BuilderItemTypes::kMidRouter12 = "Mid_Router_1+2";
const std::string BuilderItemTypes::kMidRouter23 = "Mid_Router_2+3";
const std::string BuilderItemTypes::kMidRouter123 = "Mid_Router_1+2+3";
const std::string BuilderItemTypes::kMidRouterIn1 = "Mid_Router_In1";
const std::string BuilderItemTypes::kMidRouterIn2 = "Mid_Router_In2";
const std::string BuilderItemTypes::kMidRouterIn3 = "Mid_Router_In3";
const std::string BuilderItemTypes::kMidRouterIn4 = "Mid_Router_In4";
const std::string BuilderItemTypes::kMidRouterIn5 = "Mid_Router_In5";
const std::string BuilderItemTypes::kMidRouterIn6 = "Mid_Router_In6";
const std::string BuilderItemTypes::kMidRouterIn7 = "Mid_Router_In7";
// From here to Mid_Delay the span is again the number stored in element 1.
const std::string BuilderItemTypes::kMidAutoEq = "Mid_AutoEQ";
const std::string BuilderItemTypes::kMidAgc = "Mid_AGC";
const std::string BuilderItemTypes::kMidCompressor = "Mid_Compressor";
const std::string BuilderItemTypes::kMidGate = "Mid_Gate";
const std::string BuilderItemTypes::kMidSubharmonicSynth = "Mid_SubharmonicSynth";
const std::string BuilderItemTypes::kMidDelay = "Mid_Delay";
// The three crossover types are compared as whole strings. Their element 1 can hold a variant name
// rather than a row count, so their span is worked out from the channel counts.
const std::string BuilderItemTypes::kOutCrossoverZq8 = "Out_CrossoverZq8";
// Splitting a crossover leaves items of this type, one for each output.
const std::string BuilderItemTypes::kOutCrossoverIIR = "Out_CrossoverIIR";
const std::string BuilderItemTypes::kOutCrossoverFIR = "Out_CrossoverFIR";
// This value is the beginning of the next two, so a search for it inside a type would match all
// three.
const std::string BuilderItemTypes::kOutPeq = "Out_PEQ";
const std::string BuilderItemTypes::kOutPeqNdPlus = "Out_PEQ_Nd+";
// Linking or splitting items in the output EQ column sets the result to this type, whatever type
// was there before.
const std::string BuilderItemTypes::kOutPeqOrmun = "Out_PEQ_Ormun";
const std::string BuilderItemTypes::kOutZoneGain = "Out_ZoneGain";
const std::string BuilderItemTypes::kOutOutputGain = "Out_OutputGain";
const std::string BuilderItemTypes::kOutLimiter = "Out_Limiter";
const std::string BuilderItemTypes::kOutDelay = "Out_Delay";
// Has to be compared as a whole string: "Out_OutputGain" contains it too, but takes its span from
// element 1 while an output takes one row.
const std::string BuilderItemTypes::kOutput = "Output";
// The names from here to Outputs3 are objects of a build and not item types, so itemTypes() leaves
// them out.
const std::string BuilderItemTypes::kFindChirpGain = "FindChirpGain";
const std::string BuilderItemTypes::kLevelAssist = "LevelAssist";
const std::string BuilderItemTypes::kViraRI = "ViraRI";
const std::string BuilderItemTypes::kAutoEQMixer = "AutoEQMixer";
const std::string BuilderItemTypes::kSignalGenerator = "SignalGenerator";
const std::string BuilderItemTypes::kRTARouter = "RTARouter";
const std::string BuilderItemTypes::kRTA = "RTA";
const std::string BuilderItemTypes::kMidMeters = "MidMeters";
const std::string BuilderItemTypes::kInputMeters = "InputMeters";
const std::string BuilderItemTypes::kInputGains = "InputGains";
const std::string BuilderItemTypes::kMeters123 = "Meters123";
const std::string BuilderItemTypes::kMetersABC = "MetersABC";
const std::string BuilderItemTypes::kOutputMeters = "OutputMeters";
const std::string BuilderItemTypes::kInputs1 = "Inputs1";
const std::string BuilderItemTypes::kInputs2 = "Inputs2";
const std::string BuilderItemTypes::kInputs3 = "Inputs3";
const std::string BuilderItemTypes::kOutputs1 = "Outputs1";
const std::string BuilderItemTypes::kOutputs2 = "Outputs2";
const std::string BuilderItemTypes::kOutputs3 = "Outputs3";
// A key, not an object or item type, so it appears in none of the lists.
const std::string BuilderItemTypes::kNameVariant = "fp";
// Key of the template table in which BuilderInputSources finds the source names. It has no
// underscore, so the "In_Router" search in itemSpan does not match it, and it is absent from
// itemTypes().
const std::string BuilderItemTypes::kInputRouter = "InputRouter";

const std::vector<std::string>& BuilderItemTypes::measuringObjects()
{
    // Built once on the first call; later calls return the same vector, so the reference stays
    // valid until the program ends.
    static const std::vector<std::string> names = {kFindChirpGain, kLevelAssist, kViraRI, kAutoEQMixer};
    return names;
}

// Shares no name with measuringObjects() or alwaysObjects(), so joining lists produces no
// duplicates.
const std::vector<std::string>& BuilderItemTypes::standardObjects()
{
    static const std::vector<std::string> names = {kSignalGenerator, kRTARouter, kRTA, kMidMeters};
    return names;
}

const std::vector<std::string>& BuilderItemTypes::alwaysObjects()
{
    // Eleven names; together with the four of either other list that makes fifteen.
    static const std::vector<std::string> names = {kInputMeters,  kInputGains, kMeters123, kMetersABC,
                                                   kOutputMeters, kInputs1,    kInputs2,   kInputs3,
                                                   kOutputs1,     kOutputs2,   kOutputs3};
    return names;
}

const std::vector<std::string>& BuilderItemTypes::itemTypes()
{
    // Written out by hand in the order of the definitions: a new item type has to be added here as
    // well, or callers that go through this list will not see it.
    static const std::vector<std::string> names = {kInMixer,
                                                   kInRouterIn1,
                                                   kInRouterIn2,
                                                   kInRouterIn3,
                                                   kInRouterIn4,
                                                   kInRouterIn5,
                                                   kInRouterIn6,
                                                   kInRouterIn7,
                                                   kInHwl,
                                                   kInAgc,
                                                   kInDelay,
                                                   kInCompressor,
                                                   kInGeq,
                                                   kInGate,
                                                   kInPeq,
                                                   kInSubharmonicSynth,
                                                   kMidMixerAbc,
                                                   kMidMixer123,
                                                   kMidMixerInputs,
                                                   kMidRouterA,
                                                   kMidRouterB,
                                                   kMidRouterC,
                                                   kMidRouterAB,
                                                   kMidRouterBC,
                                                   kMidRouterABC,
                                                   kMidRouter1,
                                                   kMidRouter2,
                                                   kMidRouter3,
                                                   kMidRouter12,
                                                   kMidRouter23,
                                                   kMidRouter123,
                                                   kMidRouterIn1,
                                                   kMidRouterIn2,
                                                   kMidRouterIn3,
                                                   kMidRouterIn4,
                                                   kMidRouterIn5,
                                                   kMidRouterIn6,
                                                   kMidRouterIn7,
                                                   kMidAutoEq,
                                                   kMidAgc,
                                                   kMidCompressor,
                                                   kMidGate,
                                                   kMidSubharmonicSynth,
                                                   kMidDelay,
                                                   kOutCrossoverZq8,
                                                   kOutCrossoverIIR,
                                                   kOutCrossoverFIR,
                                                   kOutPeq,
                                                   kOutPeqNdPlus,
                                                   kOutPeqOrmun,
                                                   kOutZoneGain,
                                                   kOutOutputGain,
                                                   kOutLimiter,
                                                   kOutDelay,
                                                   kOutput};
    return names;
}
