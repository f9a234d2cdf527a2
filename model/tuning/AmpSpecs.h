#pragma once

#include "tuning/AmpData.h"
#include "values/OxaString.h"

#include <cstdint>
#include <string>
#include <vector>

// One input-sensitivity setting of an amplifier with its level positions
// ("Specification" element).
class AmpSpecs
{
public:
    AmpSpecs() = default;
    AmpSpecs(const AmpSpecs&) = default;
    AmpSpecs& operator=(const AmpSpecs&) = default;
    virtual ~AmpSpecs();

    // Reads the six attributes, then appends one position per "Data" child.
    void readXml(const Kst::XmlElement& element);
    // The element alone, every attribute written.
    void toXml(std::string& out) const;

    std::uint32_t selections = 0;
    Kst::OxaString suggestedSelection;
    Kst::OxaString sensitivity; // such as "1.4 Volts"; may be empty
    Kst::OxaString maxAnalogInput; // such as "20 dBu"
    bool bridge8Ohms = false;
    bool bridge4Ohms = false;
    std::vector<AmpData> data;
};
