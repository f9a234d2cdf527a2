/*
 * Loads a complete amplifier file top down: the root's attributes are read here, and each
 * specification child is handed to AmpSpecs, which in turn reads its level positions. Writing
 * covers the root's attributes only, so the text cannot restore the specifications.
 */
#include "tuning/AmplifierData.h"

#include "tuning/TuningXml.h"

AmplifierData::~AmplifierData() = default;

void AmplifierData::readXml(const Kst::XmlElement& element)
{
    TuningXml::readText(element, "Version", version);
    TuningXml::readText(element, "Name", name);
    TuningXml::readText(element, "CodeName", codeName);
    TuningXml::readText(element, "Brand", brand);
    TuningXml::readText(element, "Series", series);
    TuningXml::readText(element, "Model", model);
    TuningXml::readText(element, "TargetProduct", targetProduct);
    TuningXml::readText(element, "SourceProduct", sourceProduct);
    poweredSpeaker = TuningXml::readFlag(element, "PoweredSpeaker");
    dsp = TuningXml::readFlag(element, "DSP");
    // Lets one object be read repeatedly without mixing two files. The new AmpSpecs objects start
    // empty, so their own appending reads add nothing stale.
    specifications.clear();
    for (const Kst::XmlElement child : element.children()) {
        if (child.name() == "Specification") {
            specifications.emplace_back();
            specifications.back().readXml(child);
        }
    }
}

void AmplifierData::toXml(std::string& out) const
{
    out = "<AmplifierData";
    // Texts go through the if-set helper, while the two flags below are written without a
    // condition here.
    TuningXml::appendTextIfSet(out, "Version", version);
    TuningXml::appendTextIfSet(out, "Name", name);
    TuningXml::appendTextIfSet(out, "CodeName", codeName);
    TuningXml::appendTextIfSet(out, "Brand", brand);
    TuningXml::appendTextIfSet(out, "Series", series);
    TuningXml::appendTextIfSet(out, "Model", model);
    TuningXml::appendFlag(out, "PoweredSpeaker", poweredSpeaker);
    TuningXml::appendFlag(out, "DSP", dsp);
    TuningXml::appendTextIfSet(out, "SourceProduct", sourceProduct);
    TuningXml::appendTextIfSet(out, "TargetProduct", targetProduct);
    out += "/>";
}
