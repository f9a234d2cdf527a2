#pragma once

#include "values/OxaType.h"

namespace Kst {
class DeviceAbstraction;
} // namespace Kst

// Crosspoints of a mixer DA ("da_Mixer"): p_Gain and p_Mute indexed
// (output, input), written by name.
struct MixerGains
{
    // Each of two or three summed sources at equal power: 10 log10(1/2), 10 log10(1/3).
    static constexpr double TwoSources = -3.010299956639812;
    static constexpr double ThreeSources = -4.771212547196624;

    // The crosspoint's gain, then its mute off.
    static void open(Kst::DeviceAbstraction& mixer, Kst::ULong output, Kst::ULong input, double gain);
    static void mute(Kst::DeviceAbstraction& mixer, Kst::ULong output, Kst::ULong input, bool muted);
};
