#pragma once

#include "values/OxaString.h"

#include <string>

namespace Kst {
class XmlElement;
}

// One level position of an amplifier specification ("Data" element).
class AmpData
{
public:
    AmpData();
    AmpData(const AmpData&) = default;
    AmpData& operator=(const AmpData&) = default;
    virtual ~AmpData();

    void readXml(const Kst::XmlElement& element);
    // The element alone: Gain, MaxInput and Selection.
    void toXml(std::string& out) const;

    Kst::OxaString selection; // label of the position, "0" until read
    float maxInput = 0; // dBu
    float gain = 0; // dB
};
