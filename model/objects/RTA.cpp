/*
 * Passes its static constants to the shared analyser from both constructors; being static, they
 * exist before the base is built.
 */
#include "objects/RTA.h"

RTA::RTA(Kst::ULong objectId, Kst::UWord classId, const Kst::OxaString& name,
         const Kst::OxaObjectStructureBase* structure)
    : RealTimeAnalyser(objectId, classId, name, structure, AnalyserConstants)
{
}

RTA::RTA(Kst::UWord classId)
    : RealTimeAnalyser(classId, AnalyserConstants)
{
}
