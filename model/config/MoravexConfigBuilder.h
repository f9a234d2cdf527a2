#pragma once

#include "config/BuilderCrossovers.h"
#include "config/BuilderFailure.h"
#include "config/BuilderInputSources.h"
#include "config/BuilderItemTypes.h"
#include "config/BuilderItems.h"
#include "config/BuilderLayout.h"
#include "config/BuilderNames.h"
#include "config/BuilderPlacement.h"
#include "config/BuilderTemplates.h"
#include "config/BuilderWiring.h"
#include "config/BuilderWizardChoices.h"

#include <json/json.h>

#include <array>
#include <mutex>
#include <random>
#include <string>
#include <vector>

// Turns a BuilderConfig (the JSON description of the signal chain) into the
// objects, wires and screen grids of a configuration, and answers the
// questions the editors ask about BuilderConfig documents. The work is done
// by one part per concern; this class holds them, the build's state and the
// texts a build leaves.
//
// Failures inside the builder are raised as BuilderFailure. Operations that
// answer yes or no answer false; a build turns the failure into its failure
// text; validators append it to the error text; lookups let it reach the
// caller.
//
// One builder serves the whole process but is used from two threads (model
// and GUI): a caller holds lockSession() across everything that belongs to
// one build (set mode, build, read the texts) so builds never interleave.
class MoravexConfigBuilder : public BuilderItemTypes
{
public:
    MoravexConfigBuilder() = default;
    MoravexConfigBuilder(const MoravexConfigBuilder&) = delete;
    MoravexConfigBuilder& operator=(const MoravexConfigBuilder&) = delete;

    static MoravexConfigBuilder& instance();
    static void destroyInstance();

    // Held for a whole build session; the builder's own entry points take
    // the same (recursive) lock, so holding it around them is safe.
    std::unique_lock<std::recursive_mutex> lockSession() const;

    // ----- templates and the BuilderConfig document
    static std::string templatesPath(const std::string& dataFolder) { return BuilderTemplates::path(dataFolder); }
    bool loadTemplates(const std::string& filePath, std::string* error = nullptr);
    void setTemplates(const Json::Value& templates);
    const Json::Value& templates() const { return m_templates.document(); }

    void setBuildMode(const std::string& mode);
    std::string buildMode() const;
    std::string lastFailure() const;
    std::string lastError() const;

    bool copyTemplate(Json::Value& target, const std::string& itemType) const
    {
        return m_templates.copyTemplate(target, itemType);
    }
    Json::Value defaultConfig() const { return m_templates.defaultConfig(); }
    int itemSpan(const Json::Value& item) const { return m_items.itemSpan(item); }
    static bool setNumChans(Json::Value& object, int n) { return BuilderTemplates::setNumChans(object, n); }

    // ----- crossover types and the five-digit code
    const Json::Value& crossoverTypeTable(const std::string& type) const
    {
        return m_crossovers.crossoverTypeTable(type);
    }
    const Json::Value& crossoverTypeEntry(const std::string& type, const std::string& variant) const
    {
        return m_crossovers.crossoverTypeEntry(type, variant);
    }
    int crossoverVariantCode(const std::string& type, const std::string& variant) const
    {
        return m_crossovers.crossoverVariantCode(type, variant);
    }
    static int crossoverCode(int mainFormat, int mainOutputs, int speakerMode, bool subInUse, bool auxFed,
                             int subOutputs)
    {
        return BuilderCrossovers::crossoverCode(mainFormat, mainOutputs, speakerMode, subInUse, auxFed, subOutputs);
    }
    std::string crossoverVariantForCode(const std::string& type, int code) const
    {
        return m_crossovers.crossoverVariantForCode(type, code);
    }
    // The BuilderConfig and the column are not read: what fits depends on the row only.
    bool availableCrossoverTypes(const Json::Value& /*config*/, const std::string& type, int /*column*/, int row,
                                 std::vector<std::string>& out) const
    {
        return m_crossovers.availableCrossoverTypes(type, row, out);
    }
    static void crossoverTypeObject(const std::string& type, const std::string& variant, Json::Value& out)
    {
        BuilderCrossovers::crossoverTypeObject(type, variant, out);
    }
    int crossoverOrder(const std::string& type, const std::string& variant) const
    {
        return m_crossovers.crossoverOrder(type, variant);
    }

    // ----- crossover type tables
    bool makeZq8Crossover(Json::Value& object, std::string& name, int row, const std::string& typeName,
                          int& outputs) const
    {
        return m_crossovers.makeZq8Crossover(object, name, row, typeName, outputs);
    }
    bool makeIirCrossover(Json::Value& object, std::string& name, int row, const std::string& typeName,
                          int& outputs) const
    {
        return m_crossovers.makeIirCrossover(object, name, row, typeName, outputs);
    }
    void crossoverChannels(const std::string& itemType, const std::string& typeName, int& inputs, int& outputs) const
    {
        m_crossovers.crossoverChannels(itemType, typeName, inputs, outputs);
    }
    void itemCrossoverChannels(const Json::Value& item, int& inputs, int& outputs) const
    {
        m_crossovers.itemCrossoverChannels(item, inputs, outputs);
    }
    static std::string autoEqCrossoverType(const std::string& iirTypeName)
    {
        return BuilderCrossovers::autoEqCrossoverType(iirTypeName);
    }

    // ----- copy-paste compatibility
    static bool listContains(const Json::Value& list, const std::string& text)
    {
        return BuilderTemplates::listContains(list, text);
    }
    bool copyPasteCompatible(const std::string& typeA, const std::string& typeB) const
    {
        return m_templates.copyPasteCompatible(typeA, typeB);
    }
    Json::Value copyPasteTypeGroup(const std::string& itemType) const
    {
        return m_templates.copyPasteTypeGroup(itemType);
    }

    // ----- the build
    bool buildConfig(Json::Value& output, const Json::Value& config);

    // ----- column layout into processing objects
    bool addFixedObjects(Json::Value& output) const { return m_layout.addFixedObjects(output, viraRiMode()); }
    bool addFixedObject(Json::Value& output, const std::string& name) const
    {
        return m_layout.addFixedObject(output, name);
    }
    bool makeItemObject(Json::Value& object, std::string& name, const std::string& itemType, int row,
                        int channels) const
    {
        return m_layout.makeItemObject(object, name, itemType, row, channels);
    }
    bool layoutColumns(Json::Value& output, const Json::Value& config)
    {
        return m_layout.layoutColumns(output, config, viraRiMode());
    }
    const Json::Value& columnLayout() const { return m_layout.columnLayout(); }

    // ----- wires and grids
    static bool addWire(Json::Value& wires, const std::string& source, int sourceOutput, const std::string& destination,
                        int destinationInput)
    {
        return BuilderWiring::addWire(wires, source, sourceOutput, destination, destinationInput);
    }
    static void appendGridCell(Json::Value& row, const std::string& name) { BuilderWiring::appendGridCell(row, name); }
    static void appendColumnRow(Json::Value& row, const Json::Value& layoutList, bool keepEmptyAndLinked)
    {
        BuilderWiring::appendColumnRow(row, layoutList, keepEmptyAndLinked);
    }
    bool buildGridsDisplay(Json::Value& grids) const { return m_wiring.buildGridsDisplay(grids, viraRiMode()); }
    bool buildGridsOA(Json::Value& grids) const { return m_wiring.buildGridsOA(grids, viraRiMode()); }
    bool buildWires(Json::Value& output) const { return m_wiring.buildWires(output, viraRiMode()); }

    // ----- validation (append their findings to the error text)
    bool validateWires(const Json::Value& output);
    bool validateGrids(const Json::Value& output);

    // ----- item lookup, spans and linking (edit the caller's BuilderConfig)
    Json::Value& column(Json::Value& config, int columnIndex) const { return m_items.column(config, columnIndex); }
    const Json::Value& column(const Json::Value& config, int columnIndex) const
    {
        return m_items.column(config, columnIndex);
    }
    int findItemIndex(const Json::Value& config, int columnIndex, int row) const
    {
        return m_items.findItemIndex(config, columnIndex, row);
    }
    Json::Value& itemAt(Json::Value& config, int columnIndex, int row) const
    {
        return m_items.itemAt(config, columnIndex, row);
    }
    const Json::Value& itemAt(const Json::Value& config, int columnIndex, int row) const
    {
        return m_items.itemAt(config, columnIndex, row);
    }
    int itemRow(const Json::Value& config, int columnIndex, int itemIndex) const
    {
        return m_items.itemRow(config, columnIndex, itemIndex);
    }
    std::string itemType(const Json::Value& config, int columnIndex, int row) const
    {
        return m_items.itemType(config, columnIndex, row);
    }
    std::string crossoverVariantAt(const Json::Value& config, int columnIndex, int row) const
    {
        return m_items.crossoverVariantAt(config, columnIndex, row);
    }
    bool isLinked(const Json::Value& config, int columnIndex, int row, int* span = nullptr) const
    {
        return m_items.isLinked(config, columnIndex, row, span);
    }
    bool canLinkItems(const Json::Value& config, int columnIndex, int row, int span) const
    {
        return m_items.canLinkItems(config, columnIndex, row, span);
    }
    bool linkItems(Json::Value& config, int columnIndex, int row, int span, bool protectAutoEq) const
    {
        return m_items.linkItems(config, columnIndex, row, span, protectAutoEq);
    }
    bool unlinkItem(Json::Value& config, int columnIndex, int row, bool protectAutoEq) const
    {
        return m_items.unlinkItem(config, columnIndex, row, protectAutoEq);
    }

    // ----- input-router sources
    int inputSource(const Json::Value& config, int input) const { return m_inputSources.inputSource(config, input); }
    void setInputSource(Json::Value& config, int input, int source) const
    {
        m_inputSources.setInputSource(config, input, source);
    }
    std::string sourceName(int source) const { return m_inputSources.sourceName(source); }
    std::string inputSourceName(const Json::Value& config, int input) const
    {
        return m_inputSources.inputSourceName(config, input);
    }
    std::vector<int> inputRouterSwapOptions(const Json::Value& config, int input, bool excludeUsed) const
    {
        return m_inputSources.inputRouterSwapOptions(config, input, excludeUsed);
    }

    // ----- display names, crossover labels and output names
    void setNameVariant(const std::string& key);
    void setNamesBuilderConfig(const Json::Value& config);
    Json::Value nameEntry(const std::string& form, const Json::Value& object) const
    {
        return m_templates.nameEntry(form, object);
    }
    std::string objectName(const std::string& form, const Json::Value& object) const
    {
        return m_names.objectName(form, object);
    }
    std::string longName(const Json::Value& object) const { return m_names.longName(object); }
    std::string shortName(const Json::Value& object) const { return m_names.shortName(object); }
    void displayNames(std::vector<std::string>& out, const std::vector<std::string>& itemTypes) const
    {
        m_names.displayNames(out, itemTypes);
    }
    std::string crossoverLabel(const Json::Value& object, bool keepStars) const
    {
        return m_names.crossoverLabel(object, keepStars);
    }
    void crossoverTypeLabels(const std::string& type, std::vector<std::string>& out,
                             const std::vector<std::string>& variants) const
    {
        m_names.crossoverTypeLabels(type, out, variants);
    }
    std::string wizardCrossoverLabel(int code, const std::string& mainSpeaker, const std::string& subSpeaker) const
    {
        return m_names.wizardCrossoverLabel(code, mainSpeaker, subSpeaker);
    }
    std::string crossoverImage(const std::string& type, const std::string& variant) const
    {
        return m_names.crossoverImage(type, variant);
    }
    std::string crossoverSpeakerImage(const std::string& type, const std::string& variant) const
    {
        return m_names.crossoverSpeakerImage(type, variant);
    }
    std::string crossoverBandName(const Json::Value& object, int band) const
    {
        return m_names.crossoverBandName(object, band);
    }
    std::string variantBandName(const std::string& type, const std::string& variant, int band) const
    {
        return m_names.variantBandName(type, variant, band);
    }
    std::string crossoverOutputName(const std::string& type, const std::string& variant, int output) const
    {
        return m_names.crossoverOutputName(type, variant, output);
    }
    void recommendedOutputNames(std::vector<std::string>& out) const { m_names.recommendedOutputNames(out); }
    void recommendedInputNames(std::vector<std::string>& out) const { m_names.recommendedInputNames(out); }
    static std::string defaultOutputName(int row) { return BuilderItems::defaultOutputName(row); }
    std::string outputName(const Json::Value& config, int row) const { return m_items.outputName(config, row); }
    void setOutputName(Json::Value& config, int row, const std::string& name) const
    {
        m_items.setOutputName(config, row, name);
    }

    // ----- placing and clearing items (edit the caller's BuilderConfig)
    bool setItem(Json::Value& config, const std::string& type, const std::string& variant, int column, int row) const;
    bool availableItemTypes(const Json::Value& config, int column, int row, std::vector<std::string>& out) const;
    void applyRandomEdits(Json::Value& config, int edits, std::mt19937& random) const;

    // ----- a BuilderConfig from the setup wizard's choices (failures set the failure text)
    static bool makeWizardChoices(Json::Value& record, int code, const std::array<int, 3>& sources,
                                  const std::array<int, 24>& monitors);
    bool assignInputSlots(Json::Value& config, const Json::Value& record, Json::Value& map);
    bool buildFromWizardChoices(Json::Value& config, const Json::Value& record);

private:
    bool viraRiMode() const { return m_buildMode == "ViraRI"; }
    // Runs one step whose failure becomes the failure text; false when it failed.
    template <typename Step>
    bool recordingFailure(Step&& step);
    // Runs one validator whose finding is appended to the error text; false when it found one.
    bool recordingFinding(void (*check)(const Json::Value&), const Json::Value& output);

    mutable std::recursive_mutex m_session;
    // Declared in the order they use one another.
    BuilderTemplates m_templates;
    BuilderCrossovers m_crossovers{m_templates};
    BuilderItems m_items{m_crossovers};
    BuilderInputSources m_inputSources{m_templates, m_items};
    BuilderNames m_names{m_templates, m_crossovers, m_inputSources};
    BuilderLayout m_layout{m_templates, m_crossovers, m_items};
    BuilderWiring m_wiring{m_layout};
    BuilderPlacement m_placement{m_templates, m_crossovers, m_items, m_names};
    BuilderWizardChoices m_wizardChoices{m_templates, m_crossovers, m_items, m_names, m_placement};
    std::string m_buildMode;
    std::string m_failure;
    std::string m_error;
};
