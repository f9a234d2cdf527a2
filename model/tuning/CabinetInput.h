#pragma once

#include "tuning/BandpassFilter.h"
#include "tuning/InputFilter.h"
#include "values/OxaString.h"

#include <vector>

// One input (driver section) of a cabinet ("Input" element).
class CabinetInput
{
public:
    CabinetInput();
    CabinetInput(const CabinetInput&) = default;
    CabinetInput& operator=(const CabinetInput&) = default;
    virtual ~CabinetInput();

    // Reads Type, Impedance and Sensitivity, then acts on each child element
    // in document order; a later child overrides an earlier one's values.
    void readXml(const Kst::XmlElement& element);

    Kst::OxaString type;
    float impedance = 0; // ohms
    float sensitivity = 0; // dB
    float gainLevel = 0; // dB
    float delay = 0; // ms
    Kst::OxaString polarity; // "Normal" or "Inverted"
    BandpassFilter highPass;
    BandpassFilter lowPass;
    std::vector<InputFilter> filters;
};
