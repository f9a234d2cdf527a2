/*
 * Registers the member threshold callback once the base initialisation has run.
 */
#include "objects/zelAGC.h"

void zelAGC::init(const Kst::OxaObjectSettings& settings)
{
    ProcessingObject::init(settings);
    addCallback(&m_thresholds);
}
