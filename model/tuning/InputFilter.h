#pragma once

#include "values/OxaString.h"

namespace Kst {
class XmlElement;
}

// One parametric band of a cabinet input ("Filter" element).
class InputFilter
{
public:
    InputFilter() = default;
    InputFilter(const InputFilter&) = default;
    InputFilter& operator=(const InputFilter&) = default;
    virtual ~InputFilter();

    // Marks the band enabled, then reads the attributes present.
    void readXml(const Kst::XmlElement& element);

    float frequency = 0; // Hz
    float gain = 0; // dB
    float q = 0;
    float slope = 0; // dB per octave
    Kst::OxaString type;
    Kst::OxaString shape;
    bool enabled = false;
};
