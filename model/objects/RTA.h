#pragma once

#include "objects/RealTimeAnalyser.h"

// The averaging analyser; its DA's averaging time is in ms.
class RTA : public RealTimeAnalyser
{
public:
    static constexpr Constants AnalyserConstants = {"da_RTA", fullParameterId(110, 2), "p_AveragingTime", 350.0, 25.0};

    RTA(Kst::ULong objectId, Kst::UWord classId, const Kst::OxaString& name,
        const Kst::OxaObjectStructureBase* structure);
    explicit RTA(Kst::UWord classId);
};
