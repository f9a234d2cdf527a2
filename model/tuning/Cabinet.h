#pragma once

#include "tuning/CabinetInput.h"
#include "values/OxaString.h"

#include <cstdint>
#include <string>
#include <vector>

// One loudspeaker cabinet of a speaker tuning ("Cabinet" element). Its first
// nine fields are those of CabinetInfo.
class Cabinet
{
public:
    Cabinet() = default;
    Cabinet(const Cabinet&) = default;
    Cabinet& operator=(const Cabinet&) = default;
    virtual ~Cabinet();

    // Reads the nine cabinet attributes, then appends one input per "Input" child.
    void readXml(const Kst::XmlElement& element);
    // The cabinet summary text without Locked.
    void toXml(std::string& out) const;

    Kst::OxaString type;
    Kst::OxaString brand;
    Kst::OxaString series;
    Kst::OxaString model;
    Kst::OxaString usage;
    bool powered = false;
    std::uint32_t inputCount = 0;
    std::uint32_t driverCount = 0;
    bool locked = false;
    Kst::OxaString sourceProduct; // copied from the tuning that holds the cabinet
    Kst::OxaString targetProduct;
    std::vector<CabinetInput> inputs;
};
