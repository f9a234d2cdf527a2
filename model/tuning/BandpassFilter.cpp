/*
 * Fills a high-pass or low-pass filter from its element.
 */
#include "tuning/BandpassFilter.h"

#include "tuning/TuningXml.h"

BandpassFilter::~BandpassFilter() = default;

void BandpassFilter::readXml(const Kst::XmlElement& element)
{
    // The element's presence alone enables the filter; no attribute is asked.
    enabled = true;
    TuningXml::readFrequency(element, "Frequency", frequency);
    TuningXml::readText(element, "Shape", shape);
}
