/*
 * Writes single crosspoints of a mixer DA by parameter name, keeping no state; the DA comes from
 * the caller.
 */
#include "objects/MixerGains.h"

#include "abstractions/DeviceAbstraction.h"

void MixerGains::open(Kst::DeviceAbstraction& mixer, Kst::ULong output, Kst::ULong input, double gain)
{
    mixer.setParameterDoubleByName("p_Gain", gain, Kst::DAParameterIndex(output, input));
    // Unmuting comes last, so the crosspoint does not open at its previous gain.
    mute(mixer, output, input, false);
}

void MixerGains::mute(Kst::DeviceAbstraction& mixer, Kst::ULong output, Kst::ULong input, bool muted)
{
    mixer.setParameterDoubleByName("p_Mute", muted ? 1.0 : 0.0, Kst::DAParameterIndex(output, input));
}
