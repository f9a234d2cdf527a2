/*
 * Collects one driver section's settings from an input element, dispatching on the name of each
 * child. Parametric bands pile up in a list, while the other settings have a single place each.
 */
#include "tuning/CabinetInput.h"

#include "tuning/TuningXml.h"

CabinetInput::CabinetInput()
    : polarity("Normal")
{
}

CabinetInput::~CabinetInput() = default;

void CabinetInput::readXml(const Kst::XmlElement& element)
{
    TuningXml::readText(element, "Type", type);
    TuningXml::readNumber(element, "Impedance", impedance);
    TuningXml::readNumber(element, "Sensitivity", sensitivity);
    for (const Kst::XmlElement child : element.children()) {
        const std::string name = child.name();
        if (name == "Filter") {
            filters.emplace_back();
            filters.back().readXml(child);
        } else if (name == "HighPassFilter") {
            // Read into the one existing filter, so a repeated element updates it instead of
            // adding another.
            highPass.readXml(child);
        } else if (name == "LowPassFilter") {
            lowPass.readXml(child);
        } else if (name == "Gain") {
            TuningXml::readNumber(child, "Level", gainLevel);
        } else if (name == "Delay" || name == "PreDelay") {
            // Nothing applies a separate pre-delay: both set the one delay.
            TuningXml::readTime(child, "Time", delay);
        } else if (name == "Polarity") {
            // The flag is kept as text; a later element with a false Invert puts "Normal" back.
            polarity = TuningXml::readFlag(child, "Invert") ? "Inverted" : "Normal";
        }
    }
}
