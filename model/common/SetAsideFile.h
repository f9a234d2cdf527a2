#pragma once

#include <string>

// Keeps a file the program is about to give up on, beside it, under a name no
// later set-aside takes: the file's name, ".", the reason's label, "-" and the
// local date and time (yyyyMMdd-hhmmss), with "-2", "-3", ... added when that
// name is taken. An SQLite database's companions (its rollback journal
// "-journal", its write-ahead log "-wal" and that log's index "-shm") go with
// a moved file, so the two still open together with every commit. Bytes kept
// once are not kept again: a file the same as the newest one kept under its
// label (companions included) counts as kept there.
class SetAsideFile
{
public:
    // What a set-aside did.
    struct Outcome
    {
        // Where the file's bytes are kept now (a new name, or the earlier
        // copy's); empty when nowhere.
        std::string kept;
        // The bytes were kept before, as kept: no new copy was made, and a
        // file to be moved was removed instead.
        bool keptBefore = false;
        // What went wrong; with kept set, what was left undone.
        std::string failure;
        bool moved = false;

        // What happened to the file, for a line that begins with its name:
        // "was set aside as ...", "could not be set aside (...)", "was moved
        // to ..., but its write-ahead log ... stays", and so on. Empty when
        // there was no file.
        std::string told() const;
    };

    // The file and its companions moved aside. A companion that cannot go
    // along takes the file back where it was, unless that fails too.
    static Outcome moveAside(const std::string& path, const std::string& label);
    // A copy of the file (without companions), which stays.
    static Outcome copyAside(const std::string& path, const std::string& label);
};
