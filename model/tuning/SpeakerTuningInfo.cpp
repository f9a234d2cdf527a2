/*
 * Builds the library's short form of a tuning file from the same header reader as SpeakerTuning,
 * but with cabinet summaries in place of full cabinets. Writing gives the header alone.
 */
#include "tuning/SpeakerTuningInfo.h"

#include "tuning/TuningXml.h"

SpeakerTuningInfo::~SpeakerTuningInfo() = default;

void SpeakerTuningInfo::readXml(const Kst::XmlElement& element)
{
    TuningXml::readSpeakerTuningHeader(*this, element);
    for (const Kst::XmlElement child : element.children()) {
        if (child.name() == "Cabinet") {
            // Appends, so reading into a used object keeps the cabinets it already had.
            cabinets.emplace_back();
            cabinets.back().readXml(child);
        }
    }
}

bool SpeakerTuningInfo::fromXml(const std::string& text)
{
    return TuningXml::readTextElement(text, "SpeakerTuning", [this](const Kst::XmlElement& root) { readXml(root); });
}

void SpeakerTuningInfo::toXml(std::string& out) const
{
    out = "<SpeakerTuning";
    TuningXml::appendTextIfSet(out, "Version", version);
    TuningXml::appendTextIfSet(out, "Name", name);
    TuningXml::appendTextIfSet(out, "CodeName", codeName);
    TuningXml::appendTextIfSet(out, "Brand", brand);
    TuningXml::appendTextIfSet(out, "Series", series);
    // A zero count is left out of the text instead of being written as 0.
    if (cabinetCount != 0)
        TuningXml::appendCount(out, "CabinetCount", cabinetCount);
    TuningXml::appendFlag(out, "Locked", locked);
    out += "/>";
}
