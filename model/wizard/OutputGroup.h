#pragma once

#include <cstdint>

// One loudspeaker system on consecutive outputs: its bands laid out band by
// band (the first band of every main speaker, then the second, ...), then
// its subs. stride is the distance between the first outputs of two bands.
class OutputGroup
{
public:
    OutputGroup() = default;
    OutputGroup(std::int32_t crossoverPoints, std::uint8_t subUsed, std::uint8_t outputCount, std::uint8_t firstOutput,
                std::uint8_t inputFormat, std::uint8_t mainCount, std::uint8_t ways, std::uint8_t stride,
                std::uint8_t subFormat, std::uint8_t subCount);

    std::int32_t crossoverPoints = 0; // ways - 1, plus 1 with a sub
    std::uint8_t subUsed = 0;
    std::uint8_t outputCount = 0; // mainCount * ways + subCount
    std::uint8_t firstOutput = 1; // 1 to 6
    std::uint8_t inputFormat = 1;
    std::uint8_t mainCount = 1;
    std::uint8_t ways = 1;
    std::uint8_t stride = 1;
    std::uint8_t subFormat = 0;
    std::uint8_t subCount = 0;
};
