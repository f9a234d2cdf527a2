#pragma once

#include <string>

// Keeps a file the program is about to give up on, beside it, under a name no
// later set-aside takes: the file's name, ".", the reason's label, "-" and the
// local date and time (yyyyMMdd-hhmmss), with "-2", "-3", ... added when that
// name is taken. An SQLite rollback journal ("-journal") goes with its file,
// so the two still open together.
class SetAsideFile
{
public:
    // The new name of the file, or empty when it could not be moved (the
    // reason in failure); a missing file gives empty and no failure.
    static std::string moveAside(const std::string& path, const std::string& label, std::string& failure);
    // The same name for a copy of the file, which stays (without its journal).
    static std::string copyAside(const std::string& path, const std::string& label, std::string& failure);
};
