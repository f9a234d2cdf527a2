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

    enum class Readability
    {
        Readable,
        // Not SQLite, cut short or damaged, or without the presets table.
        Unreadable,
        // Not to be judged now (locked past the busy timeout, a read error,
        // no permission): such a file is left alone.
        Unknown,
    };
    // Whether the model can read the file as its presets database: it opens
    // as SQLite, holds the table "Presets" and passes SQLite's quick check.
    // Otherwise the reason.
    static Readability readability(const std::string& path, std::string& reason);

    enum class Disposal
    {
        // No file, or one the model reads.
        None,
        MovedAside,
        // Unreadable or not to be judged now, and left where it is.
        LeftInPlace,
    };
    // A file the model cannot read as its presets database is moved aside
    // (SetAsideFile, "unreadable", with its journal or write-ahead log)
    // before anything replaces it; what was kept, or why nothing was, goes to
    // the model's output. A file that holds nothing of the user's is left to
    // the factory restore.
    static Disposal keepIfUnreadable(const std::string& path);
    // Nothing of the user's: no file, an empty one, or a database with no
    // table but an empty "Blocks" (what the data-block store leaves where
    // the factory presets could not be written), with no journal or
    // write-ahead log beside it.
    static bool holdsNothing(const std::string& path);

    // The factory restore at the model's start, told as it went: the
    // database made, or why not (a full disk named, Kst::diskIsFull).
    static void reportFactoryRestore(const std::string& path, bool restored, const std::string& failure);

    // Opens the database once and reads it, so that a transaction a crash left
    // behind is rolled back into it before anything replaces the file.
    static void settle(const std::string& path);

    // Creates the "Blocks" table the data-block store keeps beside the presets.
    static bool createBlocksTable(const std::string& path);

    // Flushes a file, or a folder's entries, to the disk.
    static bool sync(const std::string& path);
};
