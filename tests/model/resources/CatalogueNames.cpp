#include "CatalogueNames.h"

#include <functional>

namespace {

using Names = std::vector<std::string>;

int count(const Json::Value& attributes, const char* name, int otherwise)
{
    const Json::Value& value = attributes[name];
    if (value.isNumeric())
        return value.asInt();
    if (value.isString())
        return std::stoi(value.asString());
    return otherwise;
}

// prefix_1_leaf .. prefix_n_leaf for every leaf.
void numbered(Names& names, const std::string& prefix, int n, const Names& leaves)
{
    for (int i = 1; i <= n; ++i) {
        for (const std::string& leaf : leaves)
            names.push_back(prefix + "_" + std::to_string(i) + "_" + leaf);
    }
}

void crosspoints(Names& names, int outputs, int inputs)
{
    for (int o = 1; o <= outputs; ++o) {
        for (int i = 1; i <= inputs; ++i) {
            const std::string crosspoint = "Output_" + std::to_string(o) + "_Input_" + std::to_string(i) + "_";
            names.push_back(crosspoint + "Gain");
            names.push_back(crosspoint + "Mute");
        }
    }
}

const Names peqBand = {"Type", "Frequency", "Gain", "Q", "Slope"};
const Names crossoverBand = {"HPFrequency", "HPType", "LPFrequency", "LPType", "Gain", "Polarity"};

typedef std::function<Names(const Json::Value&)> Rule;

Names parametricEq(const Json::Value& attributes)
{
    Names names{"ParametricEQ", "Flatten"};
    numbered(names, "Band", count(attributes, "NumBands", 1), peqBand);
    return names;
}

const std::map<std::string, Rule>& rules()
{
    static const std::map<std::string, Rule> table = {
        // Template-only classes.
        {"SonabrickGain",
         [](const Json::Value& a) {
             Names names;
             numbered(names, "Channel", count(a, "NumChans", 1), {"Mute", "Gain"});
             return names;
         }},
        {"SonabrickDelay",
         [](const Json::Value&) {
             return Names{"Delay", "Amount"};
         }},
        {"SonabrickSubHarmonicSynth",
         [](const Json::Value&) {
             return Names{"SubharmonicSynth", "Subharmonics", "Synthesis Level 36-56Hz", "Synthesis Level 24-36Hz"};
         }},
        {"zelLevelMeter",
         [](const Json::Value& a) {
             Names names;
             numbered(names, "Channel", count(a, "NumChans", 1), {"Level"});
             return names;
         }},
        {"SonabrickMixer",
         [](const Json::Value& a) {
             Names names;
             crosspoints(names, count(a, "NumOutputs", 1), count(a, "NumInputs", 2));
             return names;
         }},
        {"SonabrickAutoEQ",
         [](const Json::Value&) {
             return Names{"Response", "Target"};
         }},
        {"SonabrickLevelAssist", [](const Json::Value&) { return Names{"adjustAmount"}; }},
        {"SonabrickFindChirpGain", [](const Json::Value&) { return Names{}; }},
        {"zelMoravexInputRouter", [](const Json::Value&) { return Names{}; }},
        {"zelMoravexOutput", [](const Json::Value&) { return Names{}; }},
        {"DSPInput", [](const Json::Value&) { return Names{}; }},
        {"DSPOutput", [](const Json::Value&) { return Names{}; }},
        // Classes of their own.
        {"zelLevelAndClipMeter",
         [](const Json::Value& a) {
             Names names;
             numbered(names, "Channel", count(a, "NumChans", 1), {"Clip", "Level"});
             return names;
         }},
        {"zelMoravexMixer",
         [](const Json::Value& a) {
             Names names{"SignalGeneratorControl"};
             crosspoints(names, count(a, "NumOutputs", 1), count(a, "NumInputs", 2) - 1);
             return names;
         }},
        {"zelMoravexFixedRouter", [](const Json::Value&) { return Names{"SignalGeneratorControl"}; }},
        {"zelMoravexRouter1ofN",
         [](const Json::Value&) {
             return Names{"SourceSelect", "SignalGeneratorControl"};
         }},
        {"zelMoravexRTARouter", [](const Json::Value&) { return Names{"RouteSelect"}; }},
        {"zelMoraSignalGenerator",
         [](const Json::Value&) {
             return Names{"Signal Generator", "Signal Type", "Signal Route"};
         }},
        {"SonabrickRTApeak",
         [](const Json::Value&) {
             return Names{"Rate", "Gain", "AllMeters"};
         }},
        {"SonabrickGEQ",
         [](const Json::Value&) {
             return Names{"GraphicEQ", "QuickCurve", "20 Hz",    "25 Hz",    "31.5 Hz", "40 Hz",   "50 Hz",
                          "63 Hz",     "80 Hz",      "100 Hz",   "125 Hz",   "160 Hz",  "200 Hz",  "250 Hz",
                          "315 Hz",    "400 Hz",     "500 Hz",   "630 Hz",   "800 Hz",  "1.0 kHz", "1.25 kHz",
                          "1.6 kHz",   "2.0 kHz",    "2.5 kHz",  "3.15 kHz", "4.0 kHz", "5.0 kHz", "6.3 kHz",
                          "8.0 kHz",   "10.0 kHz",   "12.5 kHz", "16.0 kHz", "20.0 kHz"};
         }},
        {"zelMoraPEQ", parametricEq},
        {"SonabrickPEQ", parametricEq},
        {"zelMoraAutoEQPEQ",
         [](const Json::Value& a) {
             Names names{"ViraRI", "Flatten", "Response", "Target"};
             numbered(names, "Band", count(a, "NumBands", 1), peqBand);
             return names;
         }},
        {"MoravexCrossover",
         [](const Json::Value& a) {
             Names names;
             Names band = crossoverBand;
             band.push_back("Phase");
             numbered(names, "Band", count(a, "NumBands", 1), band);
             if (count(a, "NumSubCabinets", 0) > 0) {
                 for (const std::string& leaf : band)
                     names.push_back("Sub_" + leaf);
             }
             return names;
         }},
        {"SonabrickCrossover",
         [](const Json::Value& a) {
             Names names;
             numbered(names, "Band", count(a, "NumBands", 1), crossoverBand);
             return names;
         }},
        {"SonabrickHwl",
         [](const Json::Value&) {
             Names names{"Hwl",        "ClearAll",    "ClearLive", "MaxTotalFilters", "MaxFixedFilters",
                         "FilterMode", "ContentMode", "NumFilters"};
             numbered(names, "Band", 12, {"Frequency", "Gain", "Q", "FilterStatus"});
             return names;
         }},
        {"zelMoraLimiter",
         [](const Json::Value&) {
             return Names{"Limiter", "OverEasy",    "Threshold",         "PeakStopPlus",
                          "Auto",    "OvershootDb", "GainReductionMeter"};
         }},
        {"zelMoraCompressor",
         [](const Json::Value&) {
             return Names{"Compressor", "GainReductionMeter"};
         }},
        {"zelGate",
         [](const Json::Value&) {
             return Names{"Gate", "GainReductionMeter"};
         }},
        {"zelAGC",
         [](const Json::Value&) {
             return Names{"AGC", "Target", "Max Gain", "Window", "Low Threshold", "LimThreshold"};
         }},
    };
    return table;
}

} // namespace

bool CatalogueNames::knows(const std::string& className)
{
    return rules().count(className) != 0;
}

std::vector<std::string> CatalogueNames::svNames(const std::string& className, const Json::Value& attributes)
{
    const auto found = rules().find(className);
    return found == rules().end() ? Names() : found->second(attributes);
}

std::map<std::string, std::vector<std::string>> CatalogueNames::daParameters(const std::string& className,
                                                                             const Json::Value& attributes)
{
    std::map<std::string, Names> das;
    if (className == "SonabrickFindChirpGain")
        das["da_FindChirpGain"] = {"p_FindChirpGainCommandInfo",
                                   "p_LowBoundaryFreq",
                                   "p_HighBoundaryFreq",
                                   "p_TargetSnr",
                                   "p_AcceptableSnr",
                                   "p_SignalDetectSnr",
                                   "p_ChirpGainStart",
                                   "p_ChirpGainIncrement",
                                   "p_MaxChirpGain",
                                   "p_MicDetectThreshold",
                                   "p_MaxNoiseFloor",
                                   "p_CurrentState",
                                   "p_ResultMeter",
                                   "p_GainMeter",
                                   "p_NoiseFloorMeter",
                                   "p_SignalLevelMeter",
                                   "p_SnrMeter",
                                   "p_ClipMeter"};
    else if (className == "SonabrickLevelAssist")
        das["da_LevelAssist"] = {"p_LevelAssistCommandInfo",
                                 "p_LowBoundaryFreq",
                                 "p_HighBoundaryFreq",
                                 "p_ChirpGain",
                                 "p_ReferenceLevel",
                                 "p_MicDetectThreshold",
                                 "p_MaxNoiseFloor",
                                 "p_SignalDetectSnr",
                                 "p_TargetSnr",
                                 "p_AcceptableNoiseFloorIncreaseDb",
                                 "p_TargetCurveShape",
                                 "p_ResultMeter",
                                 "p_AdjustAmountMeter",
                                 "p_SignalLevelMeter"};
    else if (className == "SonabrickAutoEQ")
        das["da_AutoEq"] = {"p_AutoEqCommandInfo",
                            "p_Gain",
                            "p_Frequency",
                            "p_Q",
                            "p_RoomResponse",
                            "p_TargetCurveShape",
                            "p_MicResponseShape",
                            "p_ChirpGain",
                            "p_PeqLowFreqLimit",
                            "p_PeqHighFreqLimit",
                            "p_SignalDetectSnr",
                            "p_TargetSnr",
                            "p_MicDetectThreshold",
                            "p_MaxNoiseFloor",
                            "p_NumMicPositions",
                            "p_NumAutoEqChannels",
                            "p_AcceptableNoiseFloorIncreaseDb",
                            "p_ResultMeter"};
    else if (className == "zelGate")
        das["da_Gate"] = {"p_GainReductionMeter"};
    else if (className == "zelMoraCompressor")
        das["da_Compressor"] = {"p_GainReduction"};
    else if (className == "zelMoraLimiter")
        das["da_Limiter"] = {"p_GainReduction"};
    else if (className == "zelMoravexMixer" || className == "zelMoravexFixedRouter"
             || className == "zelMoravexRouter1ofN" || className == "zelMoravexRTARouter"
             || className == "SonabrickMixer")
        das["da_Mixer"] = {"p_Gain", "p_Mute"};
    else if (className == "zelMoraSignalGenerator")
        das["da_SignalGen"] = {"p_SignalGen", "p_NoiseType"};
    else if (className == "SonabrickRTApeak")
        das["da_RTApeak"] = {"p_LevelMeter", "p_PeakHoldTimeSecs"};
    else if (className == "SonabrickHwl")
        das["da_Hwl"] = {
            "p_NewFixedFilterFrequency", "p_NewFixedFilterGain",   "p_NewFixedFilterQ", "p_SetFixedFilter",
            "p_FilterGainMeter",         "p_FilterFrequencyMeter", "p_FilterQMeter",    "p_FilterModeMeter"};
    else if (className == "zelLevelAndClipMeter") {
        const int channels = count(attributes, "NumChans", 1);
        for (int n = 1; n <= channels; ++n)
            das["Channel_" + std::to_string(n) + "_da_ClipMeter"] = {"p_Level"};
    }
    return das;
}
