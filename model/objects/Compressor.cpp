/*
 * Routes one DSP gain reduction parameter into one meter SV.
 */
#include "objects/Compressor.h"

void Compressor::init(const Kst::OxaObjectSettings& settings)
{
    SensorMeterObject::init(settings);
    addMeter(GainReductionMeterId, DAId, GainReductionParameterId, Reading::GainReduction);
}
