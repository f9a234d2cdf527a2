#pragma once

#include "values/OxaString.h"

#include <string>

namespace Kst {
class XmlElement;
}

// Summary of one amplifier data file: the library's key for an amplifier and,
// as its XML text (toXml / fromXml), the wizard's amplifier choice.
class AmplifierInfo
{
public:
    AmplifierInfo() = default;
    AmplifierInfo(const AmplifierInfo&) = default;
    AmplifierInfo& operator=(const AmplifierInfo&) = default;
    virtual ~AmplifierInfo();

    // The amplifier order: "Ormun" first, "Custom" last (every two "Custom"
    // entries are equivalent), other brands by text without regard to ASCII
    // case, then series, then model.
    virtual bool operator<(const AmplifierInfo& other) const;

    // Brand, series and model from the first three "_"-separated parts of a
    // library file name; fields without a part are left as they are.
    void fromFileName(const std::string& name);

    // Version, Brand, Series, Model, PoweredSpeaker, DSP and TargetProduct of
    // an "AmplifierInfo" or "AmplifierData" element.
    void readXml(const Kst::XmlElement& element);
    // Reads a text whose first element is "AmplifierInfo"; false on any error.
    bool fromXml(const std::string& text);
    // The same for a text whose first element is "AmplifierData".
    bool fromAmplifierDataXml(const std::string& text);
    void toXml(std::string& out) const;

    Kst::OxaString brand;
    Kst::OxaString series;
    Kst::OxaString model;
    bool poweredSpeaker = false;
    bool dsp = false;
    Kst::OxaString targetProduct;
    Kst::OxaString version;
};
