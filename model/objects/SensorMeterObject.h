#pragma once

#include "objects/ProcessingObject.h"

#include <vector>

namespace Kst {
template <typename T>
class DAParameter;
} // namespace Kst

// An object whose meter SVs the DSP fills through sensor parameters: reading
// a meter SV asks its DA for a reading of element (0, 0), and the reading
// arrives later as a parameter change, which is converted and stored into the
// meter SV with the internal requester.
class SensorMeterObject : public ProcessingObject
{
public:
    using ProcessingObject::ProcessingObject;

    void readSensor(Kst::SVBase* sv) override;
    void onParameterChange(Kst::ULong daId, Kst::ULong parameterId, const Kst::DAParameterIndex& index,
                           Kst::DAParameterBase* parameter) override;

protected:
    enum class Reading
    {
        // Gain reduction, reported as a positive level and shown negative; one
        // SV whatever channel reported.
        GainReduction,
        // A clip indicator: 1 while the level of element (0, 0) is above -1.0.
        Clip
    };

    // Caches the DA and its float parameter; the lookups' exceptions when
    // either is missing.
    void addMeter(Kst::UWord svId, Kst::ULong daId, Kst::ULong parameterId, Reading reading);

private:
    struct Meter
    {
        Kst::UWord svId;
        Kst::ULong daId;
        Kst::ULong parameterId;
        Reading reading;
        Kst::DeviceAbstraction* da;
        Kst::DAParameter<float>* parameter;
    };

    void store(const Meter& meter, const Kst::DAParameterIndex& index);

    std::vector<Meter> m_meters;
};
