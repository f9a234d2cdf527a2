#pragma once

#include "tuning/AmpSpecs.h"
#include "values/OxaString.h"

#include <string>
#include <vector>

// One amplifier data file ("AmplifierData" root element), read in full.
class AmplifierData
{
public:
    AmplifierData() = default;
    AmplifierData(const AmplifierData&) = default;
    AmplifierData& operator=(const AmplifierData&) = default;
    virtual ~AmplifierData();

    // Reads the ten root attributes, then replaces the specifications with one
    // per "Specification" child.
    void readXml(const Kst::XmlElement& element);
    // The root element alone.
    void toXml(std::string& out) const;

    Kst::OxaString version;
    Kst::OxaString name;
    Kst::OxaString codeName;
    Kst::OxaString brand;
    Kst::OxaString series;
    Kst::OxaString model;
    bool poweredSpeaker = false; // the amplifier built into a powered loudspeaker
    bool dsp = false;
    Kst::OxaString sourceProduct;
    Kst::OxaString targetProduct;
    std::vector<AmpSpecs> specifications;
};
