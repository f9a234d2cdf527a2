#pragma once

#include "objects/SensorMeterObject.h"

// Level and clip meters of NumChans channels. The level SVs are bound in the
// definition; channel n's clip indicator "Channel_n_Clip" comes from its DA
// "Channel_n_da_ClipMeter".
class zelLevelAndClipMeter : public SensorMeterObject
{
public:
    static constexpr Kst::ULong ClipLevelParameterId = fullParameterId(115, 3);

    using SensorMeterObject::SensorMeterObject;

    void init(const Kst::OxaObjectSettings& settings) override;

private:
    Kst::UByte m_numChans = 0;
};
