#pragma once

#include <functional>

#include "storage/DataBlockProvider.h"

#include <string>

struct sqlite3;

namespace KstStorage {

// Blocks kept as rows (Name, Data) of the table Blocks of an SQLite file;
// the empty name stands for the whole database file, which can be read out
// as a snapshot and replaced by a sound database file. SQLite failures are
// written to standard error and answered as false or nothing, never thrown.
class SQLiteDataBlockProvider : public Kst::DataBlockProvider
{
public:
    // Opens (or creates) the file and creates the table Blocks when it is not there.
    explicit SQLiteDataBlockProvider(const std::string& path);
    ~SQLiteDataBlockProvider() override;

    // The empty name: the whole database, one such block at a time.
    std::unique_ptr<Kst::DataBlock> openWrite(const std::string& name) override;
    // "*" is the listing; a name without a row gives an empty block.
    std::unique_ptr<Kst::DataBlock> openRead(const std::string& name) override;
    bool deleteDataBlock(const std::string& name) override;
    // Fails onto a name that has a row.
    bool renameDataBlock(const std::string& oldName, const std::string& newName) override;
    bool hasDataBlock(const std::string& name) override;
    // In the order the rows come.
    void listBlocks(std::vector<std::string>& names) override;
    bool listsBlocks() const override;

    const std::string& getPath() const { return m_path; }
    bool isOpen() const { return m_db != nullptr; }

    // The row's bytes; empty when there is none.
    void loadBlock(const std::string& name, std::string& bytes);
    // Stores the row and tells the listeners; false when SQLite refused.
    bool storeBlock(const std::string& name, const std::string& bytes);
    // Copies the live database into a new file at the path.
    bool copyDatabaseTo(const std::string& path);
    // Replaces the live database by the one in the file, provided that file
    // passes SQLite's integrity check and has the table Blocks; then tells
    // the listeners that the store was reloaded. On failure the live
    // database is as it was and nobody is told.
    bool replaceDatabaseFrom(const std::string& path);
    // The whole-database block has ended.
    void releaseWholeBlock() { m_wholeBlockOpen = false; }

    // A further test a whole database must pass before it replaces the live one.
    typedef std::function<bool(const std::string& path)> DatabaseCheck;
    void setDatabaseCheck(DatabaseCheck check) { m_databaseCheck = std::move(check); }
    // Lets go of the file, so that another may take its place; reopen opens
    // the file at the path again, telling nobody.
    void close();
    bool reopen();

private:
    bool open();
    std::unique_ptr<Kst::DataBlock> openWholeBlock(bool forWriting);

    std::string m_path;
    sqlite3* m_db = nullptr;
    bool m_wholeBlockOpen = false;
    DatabaseCheck m_databaseCheck;
};

} // namespace KstStorage
