#pragma once

#include "objects/SensorMeterObject.h"

// The limiter: its DSP reports gain reduction, shown in GainReductionMeter.
class Limiter : public SensorMeterObject
{
public:
    static constexpr Kst::ULong DAId = 100;
    static constexpr Kst::ULong GainReductionParameterId = fullParameterId(100, 10);
    static constexpr Kst::UWord GainReductionMeterId = 4;

    using SensorMeterObject::SensorMeterObject;

    void init(const Kst::OxaObjectSettings& settings) override;
};
