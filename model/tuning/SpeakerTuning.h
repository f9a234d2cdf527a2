#pragma once

#include "tuning/Cabinet.h"
#include "values/OxaString.h"

#include <cstdint>
#include <vector>

// One speaker-tuning file ("SpeakerTuning" root element), read in full.
class SpeakerTuning
{
public:
    SpeakerTuning() = default;
    SpeakerTuning(const SpeakerTuning&) = delete;
    SpeakerTuning& operator=(const SpeakerTuning&) = delete;
    SpeakerTuning(SpeakerTuning&&) = default;
    SpeakerTuning& operator=(SpeakerTuning&&) = default;
    virtual ~SpeakerTuning();

    // Reads the ten header attributes, then appends one cabinet per "Cabinet"
    // child, giving each the tuning's source and target products.
    void readXml(const Kst::XmlElement& element);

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
    std::vector<Cabinet> cabinets;
};
