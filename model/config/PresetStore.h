#pragma once

#include "common/SQLiteKeyedTable.h"

#include <json/json.h>

#include <functional>
#include <memory>
#include <string>

namespace KstStorage {
class SQLiteDataBlockProvider;
} // namespace KstStorage

// The presets database and the two records the configuration object works
// on: the loaded preset ("BuilderConfig", "PresetName", "Settings") and the
// global settings ({"globals": {"Settings": ...}}). Presets are numbered from
// 0, the working copy, to MaxPreset. The table opens a connection for each
// operation; nothing here throws.
class PresetStore
{
public:
    static constexpr unsigned MaxPreset = 100;
    static constexpr const char* TableName = "Presets";
    static constexpr const char* KeyColumn = "NameID";
    static constexpr const char* InvalidPresetIdText = "Missing or invalid 'PresetID' parameter";
    static constexpr const char* InvalidPresetNameText =
        "Invalid preset name: a name holds no double quote and no line break";

    PresetStore();
    PresetStore(const PresetStore&) = delete;
    PresetStore& operator=(const PresetStore&) = delete;
    ~PresetStore();

    // "0" to "100", written as a number is written.
    static bool isValidPresetId(const std::string& text);
    // A request's name parameter: none, or a name the console can carry as one quoted
    // value (no double quote, CR or LF). False with the refusal in result.
    static bool presetNameParam(const Json::Value& name, Json::Value& result);
    // The table's layout for a new database: the record's columns and the key.
    static Json::Value layout();
    static Json::Value emptyGlobals();
    // The "Settings" of a global-settings record.
    static const Json::Value& settingsOfGlobals(const Json::Value& globals);

    SQLiteKeyedTable& table() { return m_table; }
    // Both records empty; the data-block store over the database is made once.
    void setUpPresetStore();
    // The data-block store over the presets database; none before setUp.
    KstStorage::SQLiteDataBlockProvider* getDataBlockProvider() { return m_dataBlocks.get(); }

    Json::Value& record() { return m_record; }
    // The loaded preset's BuilderConfig (null when none).
    const Json::Value& builderConfig() const;
    Json::Value& globals() { return m_globals; }
    Json::Value& globalSettings();

    // The record as the row of the id and the globals record, both in one
    // transaction: false, and neither written, on any failure.
    bool storeWithGlobals(const std::string& id);
    bool storeGlobals() { return m_table.storeRecord(m_globals); }
    // The globals record as stored (empty when none), into the globals.
    bool readGlobals();
    // The stored row of the key into the record; a key without a row reads
    // every column as null.
    bool readRecord(const std::string& key);
    // The stored global settings, read afresh; {} when none.
    Json::Value storedGlobalSettings();

    // Copies rows first..last onto firstDestination.. of the table in one
    // transaction, skipping destinations include() refuses; a source
    // without a row (or with nothing in it) removes the destination's row.
    static bool copyRange(SQLiteKeyedTable& table, unsigned first, unsigned last, unsigned firstDestination,
                          const std::function<bool(unsigned long destination)>& include);

    // The database file is about to be replaced: the table and the
    // data-block store let go of it.
    void release();
    // After a replacement: the data-block store follows the file now in place.
    void resume();
    // Records that are no objects start empty again.
    void repairRecords();

private:
    SQLiteKeyedTable m_table;
    Json::Value m_record;
    Json::Value m_globals;
    std::unique_ptr<KstStorage::SQLiteDataBlockProvider> m_dataBlocks;
};
