#pragma once

#include "objects/RealTimeAnalyser.h"

// The peak analyser; its DA holds peaks for a time in seconds.
class zelPeakRTA : public RealTimeAnalyser
{
public:
    static constexpr Constants AnalyserConstants = {"da_RTApeak", fullParameterId(128, 1), "p_PeakHoldTimeSecs", 0.35,
                                                    0.01};

    zelPeakRTA(Kst::ULong objectId, Kst::UWord classId, const Kst::OxaString& name,
               const Kst::OxaObjectStructureBase* structure);
    explicit zelPeakRTA(Kst::UWord classId);
};
