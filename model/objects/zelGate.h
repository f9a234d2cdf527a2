#pragma once

#include "objects/SensorMeterObject.h"

// The noise gate: its DSP reports gain reduction, shown in GainReductionMeter.
class zelGate : public SensorMeterObject
{
public:
    static constexpr Kst::ULong DAId = 1;
    static constexpr Kst::ULong GainReductionParameterId = fullParameterId(126, 11);
    static constexpr Kst::UWord GainReductionMeterId = 8;

    using SensorMeterObject::SensorMeterObject;

    void init(const Kst::OxaObjectSettings& settings) override;
};
