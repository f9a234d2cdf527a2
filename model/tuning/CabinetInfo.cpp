/*
 * Orders cabinets for the library and converts their summaries to and from XML through helpers
 * shared with Cabinet.
 */
#include "tuning/CabinetInfo.h"

#include "tuning/TuningOrder.h"
#include "tuning/TuningXml.h"

CabinetInfo::~CabinetInfo() = default;

bool CabinetInfo::operator<(const CabinetInfo& other) const
{
    const int rank = brandRank(brand, OwnSpeakerBrand());
    const int otherRank = brandRank(other.brand, OwnSpeakerBrand());
    if (rank != otherRank)
        return rank < otherRank;
    // Equal rank does not mean equal brand, so the brand text is still compared. Custom cabinets
    // go on to series and model too, unlike custom amplifiers, which are all equivalent.
    int d = compareTuningText(brand, other.brand);
    if (d == 0)
        d = compareTuningText(series, other.series);
    if (d == 0)
        d = compareTuningText(model, other.model);
    return d < 0;
}

bool CabinetInfo::isCustom() const
{
    return brand == CustomBrand();
}

void CabinetInfo::readXml(const Kst::XmlElement& element)
{
    TuningXml::readCabinetFields(*this, element);
}

bool CabinetInfo::fromXml(const std::string& text)
{
    return TuningXml::readTextElement(text, "Cabinet", [this](const Kst::XmlElement& root) { readXml(root); });
}

void CabinetInfo::toXml(std::string& out) const
{
    // True where Cabinet passes false: this summary includes Locked.
    out = TuningXml::cabinetXml(*this, true);
}
