#pragma once

#include <string>
#include <vector>

// The builder's vocabulary: the item types a BuilderConfig places into its
// columns, the fixed objects every build contains, and the key of the name
// variant. Object names follow from the templates' name patterns.
struct BuilderItemTypes
{
    // Item types.
    static const std::string kInMixer;
    static const std::string kInRouterIn1;
    static const std::string kInRouterIn2;
    static const std::string kInRouterIn3;
    static const std::string kInRouterIn4;
    static const std::string kInRouterIn5;
    static const std::string kInRouterIn6;
    static const std::string kInRouterIn7;
    static const std::string kInHwl;
    static const std::string kInAgc;
    static const std::string kInDelay;
    static const std::string kInCompressor;
    static const std::string kInGeq;
    static const std::string kInGate;
    static const std::string kInPeq;
    static const std::string kInSubharmonicSynth;
    static const std::string kMidMixerAbc;
    static const std::string kMidMixer123;
    static const std::string kMidMixerInputs;
    static const std::string kMidRouterA;
    static const std::string kMidRouterB;
    static const std::string kMidRouterC;
    static const std::string kMidRouterAB;
    static const std::string kMidRouterBC;
    static const std::string kMidRouterABC;
    static const std::string kMidRouter1;
    static const std::string kMidRouter2;
    static const std::string kMidRouter3;
    static const std::string kMidRouter12;
    static const std::string kMidRouter23;
    static const std::string kMidRouter123;
    static const std::string kMidRouterIn1;
    static const std::string kMidRouterIn2;
    static const std::string kMidRouterIn3;
    static const std::string kMidRouterIn4;
    static const std::string kMidRouterIn5;
    static const std::string kMidRouterIn6;
    static const std::string kMidRouterIn7;
    static const std::string kMidAutoEq;
    static const std::string kMidAgc;
    static const std::string kMidCompressor;
    static const std::string kMidGate;
    static const std::string kMidSubharmonicSynth;
    static const std::string kMidDelay;
    static const std::string kOutCrossoverZq8;
    static const std::string kOutCrossoverIIR;
    static const std::string kOutCrossoverFIR;
    static const std::string kOutPeq;
    static const std::string kOutPeqNdPlus;
    static const std::string kOutPeqOrmun;
    static const std::string kOutZoneGain;
    static const std::string kOutOutputGain;
    static const std::string kOutLimiter;
    static const std::string kOutDelay;
    static const std::string kOutput;

    // Fixed objects.
    static const std::string kFindChirpGain;
    static const std::string kLevelAssist;
    static const std::string kViraRI;
    static const std::string kAutoEQMixer;
    static const std::string kSignalGenerator;
    static const std::string kRTARouter;
    static const std::string kRTA;
    static const std::string kMidMeters;
    static const std::string kInputMeters;
    static const std::string kInputGains;
    static const std::string kMeters123;
    static const std::string kMetersABC;
    static const std::string kOutputMeters;
    static const std::string kInputs1;
    static const std::string kInputs2;
    static const std::string kInputs3;
    static const std::string kOutputs1;
    static const std::string kOutputs2;
    static const std::string kOutputs3;

    // The key of the names variant a build starts with.
    static const std::string kNameVariant;

    // Named directly; not one of the constants above.
    static const std::string kInputRouter;

    // Fixed objects of a measurement ("ViraRI" mode) build, of any other
    // build, and of every build.
    static const std::vector<std::string>& measuringObjects();
    static const std::vector<std::string>& standardObjects();
    static const std::vector<std::string>& alwaysObjects();
    // Every item-type constant, in the order above.
    static const std::vector<std::string>& itemTypes();
};
