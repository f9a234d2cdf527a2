#pragma once

#include "objects/SensorMeterObject.h"

// A dynamics object whose DSP reports gain reduction through one float sensor
// parameter, shown negative in one meter SV.
template <Kst::ULong DAId, Kst::ULong GainReductionParameterId, Kst::UWord GainReductionMeterId>
class GainReductionObject : public SensorMeterObject
{
public:
    using SensorMeterObject::SensorMeterObject;

    void init(const Kst::OxaObjectSettings& settings) override
    {
        SensorMeterObject::init(settings);
        addMeter(GainReductionMeterId, DAId, GainReductionParameterId, Reading::GainReduction);
    }
};
