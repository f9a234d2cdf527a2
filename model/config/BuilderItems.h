/*
 * Declares how a BuilderConfig is addressed by column position and row. An item may cover several
 * rows, so a row number and an index in a column's list are different things, and itemRow turns an
 * index into its row. Element 0 of a column's list is the column name, which makes 1 the first
 * item index, and rows count from 1 too. BuilderPlacement edits items through these calls, while
 * BuilderLayout only reads from them.
 */
#pragma once

#include <json/json.h>

#include <string>

class BuilderCrossovers;

// Items of a BuilderConfig by column and row: lookup, row spans, linking
// items over several rows and splitting them again, and the output names.
// The operations edit the caller's BuilderConfig and keep no state.
class BuilderItems
{
public:
    // Column positions of a BuilderConfig.
    static constexpr int kInputRouterColumn = 0;
    static constexpr int kInMixerColumn = 1;
    static constexpr int kHwlColumn = 2;
    static constexpr int kInsert1Column = 3;
    static constexpr int kInsert2Column = 4;
    static constexpr int kMidMixerColumn = 5;
    static constexpr int kAutoEqColumn = 6;
    static constexpr int kMidInsertColumn = 7;
    static constexpr int kCrossoverColumn = 8;
    static constexpr int kOutputEqColumn = 9;
    // Positions 10 and 11 have no constant here, so the values jump from 9 to 12 and must not be
    // renumbered as a sequence.
    static constexpr int kLimiterColumn = 12;
    static constexpr int kDelayColumn = 13;
    static constexpr int kOutputColumn = 14;

    explicit BuilderItems(const BuilderCrossovers& crossovers)
        : m_crossovers(crossovers)
    {
    }

    int itemSpan(const Json::Value& item) const;

    Json::Value& column(Json::Value& config, int columnIndex) const;
    const Json::Value& column(const Json::Value& config, int columnIndex) const;
    int findItemIndex(const Json::Value& config, int columnIndex, int row) const;
    // BuilderPlacement assigns whole items through this reference, so it has to refer to the
    // element inside config and not to a copy.
    Json::Value& itemAt(Json::Value& config, int columnIndex, int row) const;
    const Json::Value& itemAt(const Json::Value& config, int columnIndex, int row) const;
    bool startsItem(const Json::Value& config, int columnIndex, int row) const;
    int itemRow(const Json::Value& config, int columnIndex, int itemIndex) const;
    std::string itemType(const Json::Value& config, int columnIndex, int row) const;
    std::string crossoverVariantAt(const Json::Value& config, int columnIndex, int row) const;
    bool isLinked(const Json::Value& config, int columnIndex, int row, int* span) const;
    bool canLinkItems(const Json::Value& config, int columnIndex, int row, int span) const;
    bool linkItems(Json::Value& config, int columnIndex, int row, int span, bool protectAutoEq) const;
    bool unlinkItem(Json::Value& config, int columnIndex, int row, bool protectAutoEq) const;

    static std::string defaultOutputName(int row);
    std::string outputName(const Json::Value& config, int row) const;
    void setOutputName(Json::Value& config, int row, const std::string& name) const;

private:
    static bool rowLimitHolds(int columnIndex, int row, int span);
    bool mergeCrossovers(Json::Value& config, int row, int span) const;
    bool splitCrossover(Json::Value& config, int row) const;
    bool splitItem(Json::Value& config, int columnIndex, int row) const;

    // Held by reference, so the crossovers object must outlive this one.
    const BuilderCrossovers& m_crossovers;
};
