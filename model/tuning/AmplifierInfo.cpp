/*
 * Identifies and orders amplifiers by brand, series and model, and fills that summary from a file
 * name or from XML. Both text readers end in the same readXml and differ only in the root element
 * they ask for.
 */
#include "tuning/AmplifierInfo.h"

#include "tuning/TuningOrder.h"
#include "tuning/TuningXml.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include <vector>

AmplifierInfo::~AmplifierInfo() = default;

bool AmplifierInfo::operator<(const AmplifierInfo& other) const
{
    const int rank = brandRank(brand, OwnAmplifierBrand());
    const int otherRank = brandRank(other.brand, OwnAmplifierBrand());
    // Different ranks settle the order before any text is compared, which keeps the own brand and
    // the custom entries at the ends.
    if (rank != otherRank)
        return rank < otherRank;
    // User-made amplifiers are all alike.
    if (brand == CustomBrand())
        return false;
    // Each later text counts only while the earlier ones tie: with equal brands, series "A" sorts
    // before "B" whatever the models are. Names that differ only in ASCII case are equivalent
    // keys.
    int d = compareTuningText(brand, other.brand);
    if (d == 0)
        d = compareTuningText(series, other.series);
    if (d == 0)
        d = compareTuningText(model, other.model);
    return d < 0;
}

void AmplifierInfo::fromFileName(const std::string& name)
{
    std::vector<std::string> parts;
    // Without compression a doubled separator keeps its empty part: "A__X" gives "A", "" and "X",
    // so the model does not slide into series. An empty name still gives one empty part, which
    // clears brand.
    boost::split(parts, name, boost::is_any_of("_"), boost::token_compress_off);
    Kst::OxaString* const fields[] = {&brand, &series, &model};
    for (std::size_t i = 0; i < 3 && i < parts.size(); ++i)
        *fields[i] = parts[i];
}

void AmplifierInfo::readXml(const Kst::XmlElement& element)
{
    TuningXml::readText(element, "Version", version);
    TuningXml::readText(element, "Brand", brand);
    TuningXml::readText(element, "Series", series);
    TuningXml::readText(element, "Model", model);
    poweredSpeaker = TuningXml::readFlag(element, "PoweredSpeaker");
    dsp = TuningXml::readFlag(element, "DSP");
    TuningXml::readText(element, "TargetProduct", targetProduct);
}

bool AmplifierInfo::fromXml(const std::string& text)
{
    return TuningXml::readTextElement(text, "AmplifierInfo", [this](const Kst::XmlElement& root) { readXml(root); });
}

bool AmplifierInfo::fromAmplifierDataXml(const std::string& text)
{
    return TuningXml::readTextElement(text, "AmplifierData", [this](const Kst::XmlElement& root) { readXml(root); });
}

void AmplifierInfo::toXml(std::string& out) const
{
    out = "<AmplifierInfo";
    TuningXml::appendTextIfSet(out, "Brand", brand);
    TuningXml::appendTextIfSet(out, "Series", series);
    TuningXml::appendTextIfSet(out, "Model", model);
    TuningXml::appendFlag(out, "PoweredSpeaker", poweredSpeaker);
    TuningXml::appendFlag(out, "DSP", dsp);
    TuningXml::appendTextIfSet(out, "TargetProduct", targetProduct);
    TuningXml::appendTextIfSet(out, "Version", version);
    out += "/>";
}
