#pragma once

#include <string>

// File-level care of the presets database: what a whole database handed to
// the model must look like, and the steps that let a new file take the place
// of the live one without a crash leaving a mix of both.
class PresetsDatabaseFile
{
public:
    // True when the file opens, passes SQLite's integrity check and its schema
    // holds exactly the tables "Blocks" ("Name" TEXT PRIMARY KEY, "Data" BLOB)
    // and "Presets" ("NameID" TEXT PRIMARY KEY, "BuilderConfig",
    // "PresetName", "Settings" TEXT) with their key indexes: no trigger, view,
    // other table or index. Otherwise false with the reason.
    static bool check(const std::string& path, std::string& reason);

    // Opens the database once and reads it, so that a transaction a crash left
    // behind is rolled back into it before anything replaces the file.
    static void settle(const std::string& path);

    // Creates the "Blocks" table the data-block store keeps beside the presets.
    static bool createBlocksTable(const std::string& path);

    // Flushes a file, or a folder's entries, to the disk.
    static bool sync(const std::string& path);
};
