/*
 * Builds display texts by looking up a name entry for an object and filling its placeholders.
 * objectName is the core: it takes a form such as "long", "short" or "xover", replaces '#' with
 * the object's .info and, for two object types, '*' with an output name or input source. The
 * crossover methods have only a type and variant, so they first make a small object through
 * crossoverTypeObject and send it down the same path. Lookups that find nothing mostly end in
 * empty text, which callers such as displayNames must handle.
 */
#include "config/BuilderNames.h"

#include "config/BuilderCrossovers.h"
#include "config/BuilderInputSources.h"
#include "config/BuilderItemTypes.h"
#include "config/BuilderJson.h"
#include "config/BuilderTemplates.h"

using BuilderJson::field;
using BuilderJson::replaceFirst;

namespace {

// Text of a scalar placeholder value; "ERROR" when it does not read as text.
std::string placeholderText(const Json::Value& value)
{
    // Null becomes empty text, so an object without .info simply loses its '#'.
    if (value.isNull())
        return std::string();
    if (value.isString() || value.isNumeric() || value.isBool())
        return value.asString();
    return "ERROR";
}

// The n-th text of a list, counted from 1; empty outside the list.
std::string nthText(const Json::Value& list, int n)
{
    // The range is checked before n - 1 is used as an index, so 0, negative numbers and numbers
    // past the end give empty text.
    if (!list.isArray() || n < 1 || static_cast<Json::ArrayIndex>(n) > list.size())
        return std::string();
    const Json::Value& text = list[n - 1];
    return text.isString() ? text.asString() : std::string();
}

} // namespace

std::string BuilderNames::objectName(const std::string& form, const Json::Value& object) const
{
    const Json::Value value = m_templates.nameEntry(form, object);
    if (!value.isString())
        return std::string();
    std::string text = value.asString();
    const std::string info = placeholderText(field(object, ".info"));
    // Filled before the search for '*', so names with only a '#' return early below.
    if (text.find('#') != std::string::npos)
        replaceFirst(text, '#', info);

    const std::string type = field(object, ".type").asString();
    if (text.find('*') == std::string::npos)
        return text;
    if (type == "OutputName") {
        const Json::Value& outputName = field(field(object, "Attributes"), "OutputName");
        // A missing output name shows as "ERROR", whereas placeholderText alone would turn null
        // into empty text.
        replaceFirst(text, '*', outputName.isNull() ? std::string("ERROR") : placeholderText(outputName));
    } else if (type == "FixedInputRoute") {
        // Only the first character of .info is the input number: "3" gives 3, and empty text gives
        // -1. The long form shows the source name of that input, the short form the character
        // itself.
        const int input = info.empty() ? -1 : info[0] - '0';
        if (form == "long") {
            // Without a BuilderConfig the source can't be looked up, so the long name stays empty.
            if (m_namesConfig.isNull())
                return std::string();
            replaceFirst(text, '*', m_inputSources.inputSourceName(m_namesConfig, input));
        } else if (form == "short") {
            replaceFirst(text, '*', info.substr(0, 1));
        }
    }
    // For other types and forms any '*' is still in the text here. crossoverLabel and
    // wizardCrossoverLabel depend on that.
    return text;
}

std::string BuilderNames::longName(const Json::Value& object) const
{
    return objectName("long", object);
}

std::string BuilderNames::shortName(const Json::Value& object) const
{
    return objectName("short", object);
}

void BuilderNames::displayNames(std::vector<std::string>& out, const std::vector<std::string>& itemTypes) const
{
    out.clear();
    for (const std::string& type : itemTypes) {
        const std::string name = longName(m_templates.table(type));
        // Falls back to the item type, so out keeps one entry per type in the same order.
        out.push_back(name.empty() ? type : name);
    }
}

std::string BuilderNames::crossoverLabel(const Json::Value& object, bool keepStars) const
{
    std::string label = objectName("xover", object);
    if (!keepStars)
        label = BuilderJson::replaceAll(label, '*', std::string());
    return label;
}

void BuilderNames::crossoverTypeLabels(const std::string& type, std::vector<std::string>& out,
                                       const std::vector<std::string>& variants) const
{
    // Only IIR variants are turned into labels; for other types the variant is its own label.
    if (type != BuilderItemTypes::kOutCrossoverIIR) {
        out = variants;
        return;
    }
    out.clear();
    for (const std::string& variant : variants) {
        Json::Value object;
        BuilderCrossovers::crossoverTypeObject(type, variant, object);
        out.push_back(crossoverLabel(object, false));
    }
}

std::string BuilderNames::wizardCrossoverLabel(int code, const std::string& mainSpeaker,
                                               const std::string& subSpeaker) const
{
    const std::string variant = m_crossovers.crossoverVariantForCode(BuilderItemTypes::kOutCrossoverIIR, code);
    if (variant.empty())
        return std::string();
    Json::Value object;
    BuilderCrossovers::crossoverTypeObject(BuilderItemTypes::kOutCrossoverIIR, variant, object);
    // The stars are kept because they mark where the speakers go. Each call fills the first one
    // left, so "A* B*" with X and Y becomes "A X B Y", and the main speaker must come first.
    std::string label = crossoverLabel(object, true);
    replaceFirst(label, '*', " " + mainSpeaker);
    replaceFirst(label, '*', " " + subSpeaker);
    return label;
}

std::string BuilderNames::variantName(const std::string& form, const std::string& type,
                                      const std::string& variant) const
{
    Json::Value object;
    BuilderCrossovers::crossoverTypeObject(type, variant, object);
    return objectName(form, object);
}

std::string BuilderNames::crossoverImage(const std::string& type, const std::string& variant) const
{
    return variantName("imgCC", type, variant);
}

std::string BuilderNames::crossoverSpeakerImage(const std::string& type, const std::string& variant) const
{
    return variantName("imgSS", type, variant);
}

std::string BuilderNames::crossoverBandName(const Json::Value& object, int band) const
{
    return nthText(m_templates.nameEntry("bands", object), band);
}

std::string BuilderNames::variantBandName(const std::string& type, const std::string& variant, int band) const
{
    Json::Value object;
    BuilderCrossovers::crossoverTypeObject(type, variant, object);
    return crossoverBandName(object, band);
}

std::string BuilderNames::crossoverOutputName(const std::string& type, const std::string& variant, int output) const
{
    if (type != BuilderItemTypes::kOutCrossoverIIR)
        return std::string();
    // The table key is the variant with "IIR " in front. output counts from 1, and a missing entry
    // gives empty text.
    return nthText(field(field(m_templates.table(".names"), "IIR " + variant), "outputs"), output);
}

void BuilderNames::recommendedOutputNames(std::vector<std::string>& out) const
{
    out = BuilderJson::stringElements(m_templates.table(".recommendedOutputNames"));
}

void BuilderNames::recommendedInputNames(std::vector<std::string>& out) const
{
    out = BuilderJson::stringElements(m_templates.table(".recommendedInputNames"));
}
