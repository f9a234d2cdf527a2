/*
 * Adds the single gain-reduction meter after the base has been initialised.
 */
#include "objects/zelGate.h"

void zelGate::init(const Kst::OxaObjectSettings& settings)
{
    SensorMeterObject::init(settings);
    addMeter(GainReductionMeterId, DAId, GainReductionParameterId, Reading::GainReduction);
}
