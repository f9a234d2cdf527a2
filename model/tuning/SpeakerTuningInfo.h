#pragma once

#include "tuning/CabinetInfo.h"
#include "values/OxaString.h"

#include <cstdint>
#include <string>
#include <vector>

// Summary of one speaker-tuning file as the library keeps it: the file's path,
// the tuning's header and its cabinet summaries.
class SpeakerTuningInfo
{
public:
    SpeakerTuningInfo() = default;
    SpeakerTuningInfo(const SpeakerTuningInfo&) = default;
    SpeakerTuningInfo(SpeakerTuningInfo&&) = default;
    SpeakerTuningInfo& operator=(SpeakerTuningInfo&&) = default;
    virtual ~SpeakerTuningInfo();

    // Reads the header attributes of a "SpeakerTuning" element and appends one
    // summary per "Cabinet" child; inputs are not read and filePath is left alone.
    void readXml(const Kst::XmlElement& element);
    // As CabinetInfo::fromXml, for a "SpeakerTuning" element.
    bool fromXml(const std::string& text);
    // The header element without children, ClassName or products.
    void toXml(std::string& out) const;

    Kst::OxaString filePath;
    Kst::OxaString version;
    Kst::OxaString name;
    Kst::OxaString codeName;
    Kst::OxaString brand;
    Kst::OxaString series;
    Kst::OxaString className;
    Kst::OxaString sourceProduct;
    Kst::OxaString targetProduct;
    std::uint32_t cabinetCount = 0;
    bool locked = false;
    std::vector<CabinetInfo> cabinets;
};
