#pragma once

#include "objects/GainReductionObject.h"

// The compressor: p_GainReduction of da_Compressor (DA 1) into SV 7.
class Compressor : public GainReductionObject<1, ProcessingObject::fullParameterId(103, 6), 7>
{
public:
    using GainReductionObject::GainReductionObject;
};
