/*
 * Registers each no-crossing callback once the base initialisation has run.
 */
#include "objects/zelCrossover.h"

void zelCrossover::init(const Kst::OxaObjectSettings& settings)
{
    ProcessingObject::init(settings);
    for (Kst::SVNoCrossingCallback<float>& noCrossing : m_noCrossings)
        addCallback(&noCrossing);
}
