#include "objects/zelZq8InputMeters.h"

void zelZq8InputMeters::init(const Kst::OxaObjectSettings& settings)
{
    SensorMeterObject::init(settings);
    // DA n feeds SV n: left 2, right 3.
    for (Kst::UWord side : {2, 3})
        addMeter(side, side, ClipLevelParameterId, Reading::Clip);
}
