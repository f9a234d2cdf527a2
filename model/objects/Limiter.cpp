/*
 * Registers one gain-reduction meter, after the base init because addMeter looks up its DA at
 * once.
 */
#include "objects/Limiter.h"

void Limiter::init(const Kst::OxaObjectSettings& settings)
{
    SensorMeterObject::init(settings);
    addMeter(GainReductionMeterId, DAId, GainReductionParameterId, Reading::GainReduction);
}
