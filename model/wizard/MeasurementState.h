#pragma once

#include "addresses/InternalAddress.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// What the measurement flows of the wizard share between their hooks: the
// crossover row being measured, the outputs in measuring order, the counters
// and wait flags of the timed screens, and the trims and results kept until
// the user's configuration is back. One per wizard; plain data.
struct MeasurementState
{
    static constexpr int Rows = 6;
    static constexpr int Bands = 10;

    // Row 0..5 of the crossover measured; also the output channel of its first output.
    int autoEqObjectIndex = 0;
    std::string autoEqObjectName;
    std::string autoEqCrossoverName;
    // Output indices relative to the crossover's first output, in measuring
    // order; -1 ends the list.
    std::array<int, Rows> levelAssistOutputs{-1, -1, -1, -1, -1, -1};
    // Per output index, the crossover band that feeds it.
    std::array<std::string, Rows> autoEqBandNames;
    int levelAssistStep = 0;
    std::array<std::string, Rows> autoEqTargetText;
    std::array<std::string, Rows> autoEqResponseText;
    std::array<std::array<double, Bands>, Rows> autoEqBandFrequency{};
    std::array<std::array<double, Bands>, Rows> autoEqBandGain{};
    std::array<std::array<double, Bands>, Rows> autoEqBandQ{};

    // Counted in timer calls, never in wall time.
    std::uint32_t measurementElapsedMs = 0;
    // Per output channel 0..5.
    std::array<double, Rows> levelAssistTrim{};
    std::array<bool, Rows> levelAssistChannelDone{};
    // Per row 0..5.
    std::array<bool, Rows> autoEqResultReady{};
    float chirpTargetSnr = 18.0f;
    float referenceLevelOffset = 12.0f;
    bool setChirpLevelWaiting = false;
    bool getReferenceWaiting = false;
    bool matchReferenceWaiting = false;
    bool autoEqMeasuringWaiting = false;
    // The user's configuration was asked back and its Load has not ended yet.
    bool restoreLoadSent = false;
    // User 1 passes every rights check of the objects measured.
    Kst::InternalAddress measurementRequester{1};

    // Fixed when the model starts; empty without an application-data folder.
    std::string recommendedCurvePath;
    std::string reflectiveRoomCurvePath;
    std::string micResponsePath;
    std::string debugFilePath;
};
