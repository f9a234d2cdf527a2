/*
 * Pairs each channel's clip SV with its clip DA by name, counting channels from 1, after the base
 * has been initialised.
 */
#include "objects/zelLevelAndClipMeter.h"

void zelLevelAndClipMeter::init(const Kst::OxaObjectSettings& settings)
{
    SensorMeterObject::init(settings);
    m_numChans = attribute<Kst::UByte>("NumChans");
    for (unsigned n = 1; n <= m_numChans; ++n) {
        const Kst::OxaString channel = numbered("Channel", n);
        addMeter(svIdOf(channel + "_Clip"), getDAId(channel + "_da_ClipMeter"), ClipLevelParameterId, Reading::Clip);
    }
}
