/*
 * Stores the ten values of a loudspeaker system's layout as passed; nothing is derived or checked
 * here, so the caller must pass counts, stride and crossover points that agree.
 */
#include "wizard/OutputGroup.h"

OutputGroup::OutputGroup(std::int32_t crossoverPoints, std::uint8_t subUsed, std::uint8_t outputCount,
                         std::uint8_t firstOutput, std::uint8_t inputFormat, std::uint8_t mainCount, std::uint8_t ways,
                         std::uint8_t stride, std::uint8_t subFormat, std::uint8_t subCount)
    : crossoverPoints(crossoverPoints)
    , subUsed(subUsed)
    , outputCount(outputCount)
    , firstOutput(firstOutput)
    , inputFormat(inputFormat)
    , mainCount(mainCount)
    , ways(ways)
    , stride(stride)
    , subFormat(subFormat)
    , subCount(subCount)
{
}
