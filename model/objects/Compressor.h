#pragma once

#include "objects/SensorMeterObject.h"

// The compressor: its DSP reports gain reduction, shown in GainReductionMeter.
class Compressor : public SensorMeterObject
{
public:
    static constexpr Kst::ULong DAId = 1;
    static constexpr Kst::ULong GainReductionParameterId = fullParameterId(103, 6);
    static constexpr Kst::UWord GainReductionMeterId = 7;

    using SensorMeterObject::SensorMeterObject;

    void init(const Kst::OxaObjectSettings& settings) override;
};
