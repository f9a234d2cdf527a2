#pragma once

#include <cstdint>

// One equaliser band as the curve plotters last received it.
struct FilterBand
{
    // The band's "Type" text; Other stands for any text the plotters do not know.
    enum BandType : std::int32_t { Other = -1, Bell = 0, LowShelf = 1, HighShelf = 2 };

    float Q = 0.0f;
    float slope = 0.0f;     // shelf slope
    float gain = 0.0f;      // dB
    float frequency = 0.0f; // Hz
    std::int32_t type = Bell;
};
