#pragma once

#include <array>

// The frequencies (Hz) the automatic EQ's room and target curve texts give a
// level for, one per entry: 0 to 9.9 Hz, then 160 a decade from 10 Hz to 40 kHz.
class ResponseFrequencies
{
public:
    static constexpr int Count = 672;
    // The entries drawn: 20 Hz to 20 kHz.
    static constexpr int First = 143;
    static constexpr int Last = 623;

    static const std::array<float, Count>& table();
};
