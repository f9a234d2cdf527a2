#include "common/SetAsideFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <system_error>

namespace {

const char* const JournalSuffix = "-journal";

bool pathExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::string localDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames without ever replacing what is at the target.
bool renameNoReplace(const std::string& from, const std::string& to, std::string& failure)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without the flag: the name was found free just before.
        if (!pathExists(to) && std::rename(from.c_str(), to.c_str()) == 0)
            return true;
    }
    failure = std::strerror(errno);
    return false;
}

} // namespace

std::string SetAsideFile::moveAside(const std::string& path, const std::string& label, std::string& failure)
{
    failure.clear();
    if (!pathExists(path))
        return std::string();
    const std::string stem = path + "." + label + "-" + localDateTime();
    const bool hasJournal = pathExists(path + JournalSuffix);
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string target = attempt == 1 ? stem : stem + "-" + std::to_string(attempt);
        if (pathExists(target) || pathExists(target + JournalSuffix))
            continue;
        if (!renameNoReplace(path, target, failure)) {
            if (pathExists(target))
                continue;
            return std::string();
        }
        if (hasJournal && !renameNoReplace(path + JournalSuffix, target + JournalSuffix, failure)) {
            // The file alone is no copy one can open as it was: it goes back.
            std::string ignored;
            renameNoReplace(target, path, ignored);
            return std::string();
        }
        return target;
    }
    failure = "every name for the copy is taken";
    return std::string();
}

std::string SetAsideFile::copyAside(const std::string& path, const std::string& label, std::string& failure)
{
    failure.clear();
    if (!pathExists(path))
        return std::string();
    const std::string stem = path + "." + label + "-" + localDateTime();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string target = attempt == 1 ? stem : stem + "-" + std::to_string(attempt);
        if (pathExists(target))
            continue;
        std::error_code error;
        // Never over a file: a name taken meanwhile is passed by.
        if (std::filesystem::copy_file(path, target, std::filesystem::copy_options::none, error))
            return target;
        if (!pathExists(target)) {
            failure = error.message();
            return std::string();
        }
        if (error != std::errc::file_exists) {
            std::filesystem::remove(target, error);
            failure = "the copy failed";
            return std::string();
        }
    }
    failure = "every name for the copy is taken";
    return std::string();
}
