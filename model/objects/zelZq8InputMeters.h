#pragma once

#include "objects/SensorMeterObject.h"

// The sister product's two input meters: the levels are bound in the
// definition, the clip indicators LeftInputClip and RightInputClip come from
// the clip-meter DAs 2 and 3.
class zelZq8InputMeters : public SensorMeterObject
{
public:
    static constexpr Kst::ULong ClipLevelParameterId = fullParameterId(115, 3);

    using SensorMeterObject::SensorMeterObject;

    void init(const Kst::OxaObjectSettings& settings) override;
};
