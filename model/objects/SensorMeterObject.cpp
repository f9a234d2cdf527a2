/*
 * Connects meter SVs to DSP sensor parameters through a table filled by addMeter. readSensor only
 * sends requests; the values come back through onParameterChange, which finds the matching entries
 * and lets store convert them.
 */
#include "objects/SensorMeterObject.h"

#include "abstractions/DAParameter.h"
#include "abstractions/DeviceAbstraction.h"
#include "statevars/SVBase.h"

void SensorMeterObject::addMeter(Kst::UWord svId, Kst::ULong daId, Kst::ULong parameterId, Reading reading)
{
    // Raw pointers are kept in the table, so the DA and its parameter must outlive this object's
    // use of them. Entries are not checked for duplicates: adding the same meter twice requests
    // and stores it twice.
    Kst::DeviceAbstraction* da = getDA(daId);
    m_meters.push_back({svId, daId, parameterId, reading, da, da->getParameter<float>(parameterId)});
}

void SensorMeterObject::readSensor(Kst::SVBase* sv)
{
    ProcessingObject::readSensor(sv);
    for (const Meter& meter : m_meters) {
        if (meter.svId == sv->getId())
            meter.da->requestSensorRead(meter.parameter, Kst::DAParameterIndex(0, 0));
    }
}

void SensorMeterObject::onParameterChange(Kst::ULong daId, Kst::ULong parameterId, const Kst::DAParameterIndex& index,
                                          Kst::DAParameterBase* parameter)
{
    ProcessingObject::onParameterChange(daId, parameterId, index, parameter);
    for (const Meter& meter : m_meters) {
        // Both ids must match, since the table may hold meters of several DAs.
        if (meter.daId == daId && meter.parameterId == parameterId)
            store(meter, index);
    }
}

void SensorMeterObject::store(const Meter& meter, const Kst::DAParameterIndex& index)
{
    if (meter.reading == Reading::GainReduction) {
        // Uses the element that reported, so a reduction of 6.5 is stored as -6.5 and the latest
        // report wins.
        storeSv<float>(meter.svId, -meter.parameter->getValue(index));
        return;
    }
    // Not above -1.0, and a level that compares false, is no clip.
    const bool clipping = meter.parameter->getValue(Kst::DAParameterIndex(0, 0)) > -1.0f;
    storeSv<Kst::UByte>(meter.svId, clipping ? 1 : 0);
}
