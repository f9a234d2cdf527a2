/*
 * Both constructors hand the same class constants to the analyser base, which does the work;
 * nothing is added here.
 */
#include "objects/zelPeakRTA.h"

zelPeakRTA::zelPeakRTA(Kst::ULong objectId, Kst::UWord classId, const Kst::OxaString& name,
                       const Kst::OxaObjectStructureBase* structure)
    : RealTimeAnalyser(objectId, classId, name, structure, AnalyserConstants)
{
}

zelPeakRTA::zelPeakRTA(Kst::UWord classId)
    : RealTimeAnalyser(classId, AnalyserConstants)
{
}
