/*
 * Maps one level position to and from the attributes of its XML element, using the same three
 * names both ways.
 */
#include "tuning/AmpData.h"

#include "tuning/TuningXml.h"

AmpData::AmpData()
    : selection("0")
{
}

AmpData::~AmpData() = default;

void AmpData::readXml(const Kst::XmlElement& element)
{
    TuningXml::readText(element, "Selection", selection);
    TuningXml::readNumber(element, "MaxInput", maxInput);
    TuningXml::readNumber(element, "Gain", gain);
}

void AmpData::toXml(std::string& out) const
{
    // Assigns rather than appends, so whatever the caller had in out is lost.
    out = "<Data";
    TuningXml::appendText(out, "Gain", TuningXml::numberText(gain));
    TuningXml::appendText(out, "MaxInput", TuningXml::numberText(maxInput));
    TuningXml::appendText(out, "Selection", selection);
    out += "/>";
}
