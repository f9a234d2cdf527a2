#pragma once

#include "objects/GainReductionObject.h"

// The limiter: p_GainReduction of da_Limiter (DA 100) into SV 4.
class Limiter : public GainReductionObject<100, ProcessingObject::fullParameterId(100, 10), 4>
{
public:
    using GainReductionObject::GainReductionObject;
};
