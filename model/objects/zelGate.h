#pragma once

#include "objects/GainReductionObject.h"

// The noise gate: p_GainReductionMeter of da_Gate (DA 1) into SV 8.
class zelGate : public GainReductionObject<1, ProcessingObject::fullParameterId(126, 11), 8>
{
public:
    using GainReductionObject::GainReductionObject;
};
