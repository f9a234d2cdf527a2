/*
 * Fills one parametric band from the attributes of its element.
 */
#include "tuning/InputFilter.h"

#include "tuning/TuningXml.h"

InputFilter::~InputFilter() = default;

void InputFilter::readXml(const Kst::XmlElement& element)
{
    // Set before the attributes are read, so even an element without any counts as an enabled
    // band.
    enabled = true;
    TuningXml::readFrequency(element, "Frequency", frequency);
    TuningXml::readNumber(element, "Gain", gain);
    TuningXml::readNumber(element, "Q", q);
    TuningXml::readText(element, "Type", type);
    TuningXml::readText(element, "Shape", shape);
    TuningXml::readNumber(element, "Slope", slope);
}
