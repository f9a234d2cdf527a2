#pragma once

#include <json/json.h>

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

// Turns a BuilderConfig (the JSON description of the signal chain) into the
// objects, wires and screen grids of a configuration, and answers the
// questions the editors ask about BuilderConfig documents.
//
// One builder serves the whole process but is used from two threads (model
// and GUI): a caller holds lockSession() across everything that belongs to
// one build (set mode, build, read the texts) so builds never interleave.
class MoravexConfigBuilder
{
public:
    // A failure that carries no message; a build reports it as
    // "Unclassified failure.".
    class SilentFailure : public std::exception
    {
    public:
        const char* what() const noexcept override { return ""; }
    };

    MoravexConfigBuilder();

    static MoravexConfigBuilder& instance();
    static void destroyInstance();

    // Held for a whole build session; the builder's own entry points take
    // the same (recursive) lock, so holding it around them is safe.
    std::unique_lock<std::recursive_mutex> lockSession() const;

    // ----- templates and the BuilderConfig document
    static std::string templatesPath(const std::string& dataFolder);
    bool loadTemplates(const std::string& filePath, std::string* error = nullptr);
    void setTemplates(const Json::Value& templates);
    const Json::Value& templates() const { return m_templates; }

    void setBuildMode(const std::string& mode);
    std::string buildMode() const;
    std::string lastFailure() const;
    std::string lastError() const;

    bool copyTemplate(Json::Value& target, const std::string& itemType) const;
    Json::Value defaultConfig() const;
    int itemSpan(const Json::Value& item) const;
    static bool setNumChans(Json::Value& object, int n);

    // ----- crossover types and the five-digit code
    const Json::Value& crossoverTypeTable(const std::string& type) const;
    const Json::Value& crossoverTypeEntry(const std::string& type, const std::string& variant) const;
    int crossoverVariantCode(const std::string& type, const std::string& variant) const;
    static int crossoverCode(int mainFormat, int mainOutputs, int speakerMode, bool subInUse, bool auxFed,
                             int subOutputs);
    std::string crossoverVariantForCode(const std::string& type, int code) const;
    bool availableCrossoverTypes(const Json::Value& config, const std::string& type, int column, int row,
                                 std::vector<std::string>& out) const;
    static void crossoverTypeObject(const std::string& type, const std::string& variant, Json::Value& out);
    int crossoverOrder(const std::string& type, const std::string& variant) const;

    // ----- crossover type tables
    bool makeZq8Crossover(Json::Value& object, std::string& name, int row, const std::string& typeName,
                          int& outputs) const;
    bool makeIirCrossover(Json::Value& object, std::string& name, int row, const std::string& typeName,
                          int& outputs) const;
    void crossoverChannels(const std::string& itemType, const std::string& typeName, int& inputs, int& outputs) const;
    void itemCrossoverChannels(const Json::Value& item, int& inputs, int& outputs) const;
    static std::string autoEqCrossoverType(const std::string& iirTypeName);

    // ----- copy-paste compatibility
    static bool listContains(const Json::Value& list, const std::string& text);
    bool copyPasteCompatible(const std::string& typeA, const std::string& typeB) const;
    Json::Value copyPasteTypeGroup(const std::string& itemType) const;

    // ----- the build
    bool buildConfig(Json::Value& output, const Json::Value& config);

    // ----- column layout into processing objects
    bool addFixedObjects(Json::Value& output) const;
    bool addFixedObject(Json::Value& output, const std::string& name) const;
    bool makeItemObject(Json::Value& object, std::string& name, const std::string& itemType, int row,
                        int channels) const;
    bool layoutColumns(Json::Value& output, const Json::Value& config);
    const Json::Value& columnLayout() const { return m_columnLayout; }

    // ----- wires and grids
    static bool addWire(Json::Value& wires, const std::string& source, int sourceOutput, const std::string& destination,
                        int destinationInput);
    static void appendGridCell(Json::Value& row, const std::string& name);
    static void appendColumnRow(Json::Value& row, const Json::Value& layoutList, bool keepEmptyAndLinked);
    bool buildGridsDisplay(Json::Value& grids) const;
    bool buildGridsOA(Json::Value& grids) const;
    bool buildWires(Json::Value& output) const;

    // ----- validation (append their findings to the error text)
    bool validateWires(const Json::Value& output);
    bool validateGrids(const Json::Value& output);

    // ----- item lookup, spans and linking (edit the caller's BuilderConfig)
    Json::Value& column(Json::Value& config, int columnIndex) const;
    const Json::Value& column(const Json::Value& config, int columnIndex) const;
    int findItemIndex(const Json::Value& config, int columnIndex, int row) const;
    Json::Value& itemAt(Json::Value& config, int columnIndex, int row) const;
    const Json::Value& itemAt(const Json::Value& config, int columnIndex, int row) const;
    int itemRow(const Json::Value& config, int columnIndex, int itemIndex) const;
    std::string itemType(const Json::Value& config, int columnIndex, int row) const;
    std::string crossoverVariantAt(const Json::Value& config, int columnIndex, int row) const;
    bool isLinked(const Json::Value& config, int columnIndex, int row, int* span = nullptr) const;
    bool canLinkItems(const Json::Value& config, int columnIndex, int row, int span) const;
    bool linkItems(Json::Value& config, int columnIndex, int row, int span, bool protectAutoEq) const;
    bool unlinkItem(Json::Value& config, int columnIndex, int row, bool protectAutoEq) const;

    // ----- input-router sources
    int inputSource(const Json::Value& config, int input) const;
    void setInputSource(Json::Value& config, int input, int source) const;
    std::string sourceName(int source) const;
    std::string inputSourceName(const Json::Value& config, int input) const;
    std::vector<int> inputRouterSwapOptions(const Json::Value& config, int input, bool excludeUsed) const;

    // ----- display names, crossover labels and output names
    void setNameVariant(const std::string& key);
    void setNamesBuilderConfig(const Json::Value& config);
    Json::Value nameEntry(const std::string& form, const Json::Value& object) const;
    std::string objectName(const std::string& form, const Json::Value& object) const;
    std::string longName(const Json::Value& object) const;
    std::string shortName(const Json::Value& object) const;
    void displayNames(std::vector<std::string>& out, const std::vector<std::string>& itemTypes) const;
    std::string crossoverLabel(const Json::Value& object, bool keepStars) const;
    void crossoverTypeLabels(const std::string& type, std::vector<std::string>& out,
                             const std::vector<std::string>& variants) const;
    std::string wizardCrossoverLabel(int code, const std::string& mainSpeaker, const std::string& subSpeaker) const;
    std::string crossoverImage(const std::string& type, const std::string& variant) const;
    std::string crossoverSpeakerImage(const std::string& type, const std::string& variant) const;
    std::string crossoverBandName(const Json::Value& object, int band) const;
    std::string variantBandName(const std::string& type, const std::string& variant, int band) const;
    std::string crossoverOutputName(const std::string& type, const std::string& variant, int output) const;
    void recommendedOutputNames(std::vector<std::string>& out) const;
    void recommendedInputNames(std::vector<std::string>& out) const;
    static std::string defaultOutputName(int row);
    std::string outputName(const Json::Value& config, int row) const;
    void setOutputName(Json::Value& config, int row, const std::string& name) const;

    // Item-type and fixed-object names compared by the editing operations.
    static const std::string kOutCrossoverZq8;
    static const std::string kOutCrossoverIIR;
    static const std::string kOutCrossoverFIR;
    static const std::string kOutPeqOrmun;
    static const std::string kOutput;
    static const std::string kInputRouter;

private:
    static std::string rowText(int row);
    bool viraRiMode() const { return m_buildMode == "ViraRI"; }
    const Json::Value& layoutList(const std::string& columnName) const;
    bool makeMixer(Json::Value& object, std::string& name, const std::string& itemType, int row, int itemNumber) const;
    static bool rowLimitHolds(int columnIndex, int row, int span);
    bool mergeCrossovers(Json::Value& config, int row, int span) const;
    bool splitCrossover(Json::Value& config, int row) const;
    bool splitItem(Json::Value& config, int columnIndex, int row) const;
    bool applyNamePattern(Json::Value& object, std::string& name, int row) const;

    mutable std::recursive_mutex m_session;
    Json::Value m_templates;
    Json::Value m_columnLayout;
    std::string m_buildMode;
    std::string m_failure;
    std::string m_error;
    std::string m_nameVariant = "fp";
    Json::Value m_namesConfig;
};
