/*
 * Reads a cabinet and its inputs, sharing the attribute reader with CabinetInfo. The two product
 * fields are left for SpeakerTuning to fill.
 */
#include "tuning/Cabinet.h"

#include "tuning/TuningXml.h"

Cabinet::~Cabinet() = default;

void Cabinet::readXml(const Kst::XmlElement& element)
{
    TuningXml::readCabinetFields(*this, element);
    for (const Kst::XmlElement child : element.children()) {
        if (child.name() == "Input") {
            inputs.emplace_back();
            inputs.back().readXml(child);
        }
    }
}

void Cabinet::toXml(std::string& out) const
{
    out = TuningXml::cabinetXml(*this, false);
}
