/*
 * Reads a whole tuning file, handing each cabinet element to Cabinet and then adding the products.
 */
#include "tuning/SpeakerTuning.h"

#include "tuning/TuningXml.h"

SpeakerTuning::~SpeakerTuning() = default;

void SpeakerTuning::readXml(const Kst::XmlElement& element)
{
    // Must come before the loop, which copies the products read here into each cabinet.
    TuningXml::readSpeakerTuningHeader(*this, element);
    for (const Kst::XmlElement child : element.children()) {
        if (child.name() != "Cabinet")
            continue;
        cabinets.emplace_back();
        Cabinet& cabinet = cabinets.back();
        cabinet.readXml(child);
        cabinet.targetProduct = targetProduct;
        cabinet.sourceProduct = sourceProduct;
    }
}
