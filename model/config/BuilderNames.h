/*
 * Offers display texts for objects, item types and crossovers to callers that hold either a built
 * object or just a type and variant. The object-based calls and the variant-based ones meet in
 * objectName or crossoverBandName, so both give the same text for the same data.
 */
#pragma once

#include <json/json.h>

#include <string>
#include <vector>

class BuilderCrossovers;
class BuilderInputSources;
class BuilderTemplates;

// Display names of objects and item types, crossover labels, pictures, band
// and output names, all read from the templates' names table.
class BuilderNames
{
public:
    // Keeps references to all three, so they must outlive this object.
    BuilderNames(const BuilderTemplates& templates, const BuilderCrossovers& crossovers,
                 const BuilderInputSources& inputSources)
        : m_templates(templates)
        , m_crossovers(crossovers)
        , m_inputSources(inputSources)
    {
    }

    // The BuilderConfig that the long names of fixed input routes read their
    // sources from; null until set.
    void setNamesBuilderConfig(const Json::Value& config) { m_namesConfig = config; }

    std::string objectName(const std::string& form, const Json::Value& object) const;
    std::string longName(const Json::Value& object) const;
    std::string shortName(const Json::Value& object) const;
    void displayNames(std::vector<std::string>& out, const std::vector<std::string>& itemTypes) const;
    // With keepStars false any '*' left in the label is removed; with true the caller has to fill
    // them.
    std::string crossoverLabel(const Json::Value& object, bool keepStars) const;
    void crossoverTypeLabels(const std::string& type, std::vector<std::string>& out,
                             const std::vector<std::string>& variants) const;
    std::string wizardCrossoverLabel(int code, const std::string& mainSpeaker, const std::string& subSpeaker) const;
    std::string crossoverImage(const std::string& type, const std::string& variant) const;
    std::string crossoverSpeakerImage(const std::string& type, const std::string& variant) const;
    std::string crossoverBandName(const Json::Value& object, int band) const;
    std::string variantBandName(const std::string& type, const std::string& variant, int band) const;
    // output counts from 1. The result is empty for types other than IIR and for outputs without a
    // name.
    std::string crossoverOutputName(const std::string& type, const std::string& variant, int output) const;
    void recommendedOutputNames(std::vector<std::string>& out) const;
    void recommendedInputNames(std::vector<std::string>& out) const;

private:
    std::string variantName(const std::string& form, const std::string& type, const std::string& variant) const;

    const BuilderTemplates& m_templates;
    const BuilderCrossovers& m_crossovers;
    const BuilderInputSources& m_inputSources;
    // A copy, so later edits to the caller's BuilderConfig don't show in names until it is set
    // again.
    Json::Value m_namesConfig;
};
