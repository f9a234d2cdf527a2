/*
 * Keeps the loaded preset and the global settings in memory as JSON records and moves them to and
 * from rows of a SQLite table. Reads reset the target record first and then fill it from the row,
 * while writes that touch several rows run in one transaction and roll back on failure. A second
 * access path, the data-block provider, uses the same database file, so release() must come before
 * that file is replaced and resume() after.
 */
#include "config/PresetStore.h"

#include "common/JsonRead.h"
#include "common/ModelPaths.h"
#include "config/PresetFile.h"
#include "config/PresetsDatabaseFile.h"
#include "storage/SQLiteDataBlockProvider.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

const char* const GlobalsKey = "globals";

} // namespace

PresetStore::PresetStore()
    : m_table(getModelPaths().presetsDatabase, TableName, KeyColumn)
{
    // The table opens its connection in its constructor; it is not kept open.
    m_table.close();
}

PresetStore::~PresetStore() = default;

bool PresetStore::presetNameParam(const Json::Value& name, Json::Value& result)
{
    // A value that is no string counts as no name given and passes; only a string's characters are
    // checked.
    if (!name.isString() || name.asString().find_first_of("\"\r\n") == std::string::npos)
        return true;
    result = InvalidPresetNameText;
    return false;
}

bool PresetStore::isValidPresetId(const std::string& text)
{
    const long number = std::atol(text.c_str());
    // The range check comes first, then the number is printed back and compared, which refuses
    // other spellings: "007" reads as 7 but prints "7", and "" reads as 0 but prints "0".
    if (number < 0 || number > static_cast<long>(MaxPreset))
        return false;
    char printed[16];
    std::snprintf(printed, sizeof printed, "%ld", number);
    return text == printed;
}

Json::Value PresetStore::layout()
{
    Json::Value layout = PresetFile::emptyRecord();
    layout["keyID"] = KeyColumn;
    return layout;
}

Json::Value PresetStore::emptyGlobals()
{
    Json::Value globals(Json::objectValue);
    globals[GlobalsKey]["Settings"] = Json::Value(Json::objectValue);
    return globals;
}

const Json::Value& PresetStore::settingsOfGlobals(const Json::Value& globals)
{
    return JsonRead::field(JsonRead::field(globals, GlobalsKey), "Settings");
}

void PresetStore::setUpPresetStore()
{
    m_record = PresetFile::emptyRecord();
    m_globals = emptyGlobals();
    // Calling this again empties both records but keeps the existing provider.
    if (m_dataBlocks)
        return;
    m_dataBlocks = std::make_unique<KstStorage::SQLiteDataBlockProvider>(getModelPaths().presetsDatabase);
    // A whole database written as a block must be a presets database and nothing more.
    m_dataBlocks->setDatabaseCheck([](const std::string& path) {
        std::string reason;
        if (PresetsDatabaseFile::check(path, reason))
            return true;
        std::cout << "Presets database refused: " << reason << std::endl;
        return false;
    });
}

const Json::Value& PresetStore::builderConfig() const
{
    return JsonRead::field(m_record, "BuilderConfig");
}

Json::Value& PresetStore::globalSettings()
{
    // Indexing creates missing members, so callers get a writable place even in an empty object;
    // m_globals must be an object or null for this.
    return m_globals[GlobalsKey]["Settings"];
}

bool PresetStore::storeWithGlobals(const std::string& id)
{
    if (!m_table.beginTransaction())
        return false;
    Json::Value row(Json::objectValue);
    for (const char* column : {"BuilderConfig", "PresetName", "Settings"})
        row[column] = JsonRead::field(m_record, column);
    // The chain stops at the first failure, and a commit that fails is rolled back like a failed
    // write.
    if (m_table.insertOrReplace(id, row) && m_table.storeRecord(m_globals) && m_table.endTransaction())
        return true;
    m_table.rollbackTransaction();
    return false;
}

bool PresetStore::readGlobals()
{
    m_globals = emptyGlobals();
    return m_table.loadRecord(m_globals);
}

bool PresetStore::readRecord(const std::string& key)
{
    m_record = PresetFile::emptyRecord();
    return m_table.selectColumns(key, m_record);
}

Json::Value PresetStore::storedGlobalSettings()
{
    Json::Value row = emptyGlobals();
    m_table.loadRecord(row);
    // Returned as a copy, because the reference from settingsOfGlobals points into the local row.
    return settingsOfGlobals(row);
}

bool PresetStore::copyRange(SQLiteKeyedTable& table, unsigned first, unsigned last, unsigned firstDestination,
                            const std::function<bool(unsigned long destination)>& include)
{
    if (!table.beginTransaction())
        return false;
    bool copied = true;
    try {
        // Both numbers advance together even when a destination is skipped, so pairs stay aligned:
        // first 3, last 5 and firstDestination 10 give 3 to 10, 4 to 11 and 5 to 12.
        for (unsigned source = first, destination = firstDestination; copied && source <= last;
             ++source, ++destination) {
            if (!include(destination))
                continue;
            const std::string from = std::to_string(source);
            const std::string to = std::to_string(destination);
            if (table.copyRow(from, to))
                continue;
            // A source without a row (or with nothing in it) leaves the destination without one.
            Json::Value row = PresetFile::emptyRecord();
            // A false copyRow alone does not tell a missing source from a real failure. The source
            // is read again: if any column holds a value, the copy truly failed and the whole
            // range is rolled back.
            copied = table.selectColumns(from, row);
            for (const std::string& column : row.getMemberNames())
                copied = copied && JsonRead::field(row, column).isNull();
            copied = copied && table.deleteRow(to);
        }
    } catch (const std::exception&) {
        // The recall list could not be read: nothing is copied.
        copied = false;
    }
    if (copied && table.endTransaction())
        return true;
    table.rollbackTransaction();
    return false;
}

void PresetStore::release()
{
    m_table.close();
    if (m_dataBlocks)
        m_dataBlocks->close();
}

void PresetStore::resume()
{
    if (m_dataBlocks && !m_dataBlocks->isOpen())
        m_dataBlocks->reopen();
}

void PresetStore::repairRecords()
{
    // Writing a named member into a JSON value such as a string or array throws, so such a record
    // is replaced before others index it.
    if (!m_record.isObject())
        m_record = PresetFile::emptyRecord();
    if (!m_globals.isObject())
        m_globals = emptyGlobals();
}
