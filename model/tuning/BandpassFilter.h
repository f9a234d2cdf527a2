#pragma once

#include "values/OxaString.h"

namespace Kst {
class XmlElement;
}

// The high-pass or low-pass filter of a cabinet input ("HighPassFilter" or
// "LowPassFilter" element); disabled until an element was read.
class BandpassFilter
{
public:
    BandpassFilter() = default;
    BandpassFilter(const BandpassFilter&) = default;
    BandpassFilter& operator=(const BandpassFilter&) = default;
    virtual ~BandpassFilter();

    void readXml(const Kst::XmlElement& element);

    float frequency = 0; // Hz
    Kst::OxaString shape; // family and slope, such as "LR 24"
    bool enabled = false;
};
