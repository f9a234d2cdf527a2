#pragma once

#include "objects/ProcessingObject.h"

namespace Kst {
class DAParameterBase;
} // namespace Kst

// A one-third-octave analyser: publishes its 31 band levels, plus Gain, as
// one text in AllMeters, and turns the Rate setting into its DA's time
// constant. The two analysers differ only in their constants.
class RealTimeAnalyser : public ProcessingObject
{
public:
    static constexpr Kst::UWord RateId = 1;
    static constexpr Kst::UWord GainId = 2;
    static constexpr Kst::UWord AllMetersId = 9;
    static constexpr Kst::ULong DAId = 2;
    static constexpr Kst::ULong Bands = 31;

    struct Constants
    {
        const char* daName;
        Kst::ULong bandParameterId;
        const char* timeParameter;
        double slowTime;
        double fastTime;
    };

    RealTimeAnalyser(Kst::ULong objectId, Kst::UWord classId, const Kst::OxaString& name,
                     const Kst::OxaObjectStructureBase* structure, const Constants& constants);
    RealTimeAnalyser(Kst::UWord classId, const Constants& constants);

    void onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source) override;
    void readSensor(Kst::SVBase* sv) override;
    void onParameterChange(Kst::ULong daId, Kst::ULong parameterId, const Kst::DAParameterIndex& index,
                           Kst::DAParameterBase* parameter) override;

private:
    void publish(Kst::DAParameterBase& bands);

    const Constants m_constants;
    // Bit b: a fresh level of band b arrived since band b was last requested.
    Kst::ULong m_bandMask = 0;
};
