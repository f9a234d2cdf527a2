/*
 * Reads one sensitivity setting with its level positions, each child element being parsed by
 * AmpData, and writes the setting's own attributes back as a single empty element.
 */
#include "tuning/AmpSpecs.h"

#include "tuning/TuningXml.h"

AmpSpecs::~AmpSpecs() = default;

void AmpSpecs::readXml(const Kst::XmlElement& element)
{
    // Taken from the attribute, not counted from the children, so it can differ from data.size().
    TuningXml::readCount(element, "Selections", selections);
    TuningXml::readText(element, "SuggestedSelection", suggestedSelection);
    TuningXml::readText(element, "Sensitivity", sensitivity);
    TuningXml::readText(element, "MaxAnalogInput", maxAnalogInput);
    bridge8Ohms = TuningXml::readFlag(element, "Bridge8Ohms");
    bridge4Ohms = TuningXml::readFlag(element, "Bridge4Ohms");
    for (const Kst::XmlElement child : element.children()) {
        if (child.name() == "Data") {
            // Added to what is there: reading a second element into the same object keeps the
            // earlier positions.
            data.emplace_back();
            data.back().readXml(child);
        }
    }
}

void AmpSpecs::toXml(std::string& out) const
{
    out = "<Specification";
    TuningXml::appendCount(out, "Selections", selections);
    TuningXml::appendText(out, "SuggestedSelection", suggestedSelection);
    TuningXml::appendText(out, "Sensitivity", sensitivity);
    TuningXml::appendText(out, "MaxAnalogInput", maxAnalogInput);
    TuningXml::appendFlag(out, "Bridge8Ohms", bridge8Ohms);
    TuningXml::appendFlag(out, "Bridge4Ohms", bridge4Ohms);
    // The positions are not written, so reading this text back yields an empty data list.
    out += "/>";
}
