#pragma once

#include <cstdint>

// One output band of a crossover: a high-pass and a low-pass of a slope kind
// (CrossoverResponse::slopeKind; -1 flat) and the band's gain.
struct CrossoverBand
{
    std::int8_t hpType = 0;
    float hpFrequency = 0.0f; // Hz
    std::int8_t lpType = 0;
    float lpFrequency = 0.0f; // Hz
    float gain = 0.0f;        // dB
    std::uint8_t polarity = 0; // kept for the record; it does not enter the response
};
