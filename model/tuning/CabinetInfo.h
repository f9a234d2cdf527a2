#pragma once

#include "values/OxaString.h"

#include <cstdint>
#include <string>

namespace Kst {
class XmlElement;
}

// Summary of one cabinet: the library keeps it per tuning file and the wizard
// passes it around as its XML text (toXml / fromXml).
class CabinetInfo
{
public:
    CabinetInfo() = default;
    CabinetInfo(const CabinetInfo&) = default;
    CabinetInfo& operator=(const CabinetInfo&) = default;
    virtual ~CabinetInfo();

    // The cabinet order: the own loudspeaker brand first, "Custom" last, other
    // brands by text without regard to ASCII case, then series, then model.
    // Type, usage and the other fields play no part.
    virtual bool operator<(const CabinetInfo& other) const;

    // The brand is exactly "Custom".
    bool isCustom() const;

    // Reads the nine attributes of a "Cabinet" element; children are not read.
    void readXml(const Kst::XmlElement& element);
    // Reads a text whose first element is "Cabinet". False on any error, with
    // the fields read before it kept; true, reading nothing, for another element.
    bool fromXml(const std::string& text);
    void toXml(std::string& out) const;

    Kst::OxaString type; // "Passive", "2Way", "3Way", "Subwoofer"
    Kst::OxaString brand;
    Kst::OxaString series;
    Kst::OxaString model;
    Kst::OxaString usage; // "General" when a read element has none
    bool powered = false;
    std::uint32_t inputCount = 0;
    std::uint32_t driverCount = 0;
    bool locked = false;
};
