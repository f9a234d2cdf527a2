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

enum class Placing
{
    Placed,
    // Someone took the name meanwhile: the next one is tried.
    NameTaken,
    Failed,
};

// Offers place() the set-aside names of the file in turn, passing by those
// already taken (and those whose journal name is, when journalNameToo), until
// one is placed or placing fails. The name placed, or empty with the reason.
template <typename Place>
std::string placeUnderFreeName(const std::string& path, const std::string& label, bool journalNameToo, Place place,
                               std::string& failure)
{
    failure.clear();
    if (!pathExists(path))
        return std::string();
    const std::string stem = path + "." + label + "-" + localDateTime();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string target = attempt == 1 ? stem : stem + "-" + std::to_string(attempt);
        if (pathExists(target) || (journalNameToo && pathExists(target + JournalSuffix)))
            continue;
        switch (place(target)) {
        case Placing::Placed:
            return target;
        case Placing::Failed:
            return std::string();
        case Placing::NameTaken:
            break;
        }
    }
    failure = "every name for the copy is taken";
    return std::string();
}

} // namespace

std::string SetAsideFile::moveAside(const std::string& path, const std::string& label, std::string& failure)
{
    const bool hasJournal = pathExists(path + JournalSuffix);
    return placeUnderFreeName(
        path, label, true,
        [&](const std::string& target) {
            if (!renameNoReplace(path, target, failure))
                return pathExists(target) ? Placing::NameTaken : Placing::Failed;
            if (hasJournal && !renameNoReplace(path + JournalSuffix, target + JournalSuffix, failure)) {
                // The file alone is no copy one can open as it was: it goes back.
                std::string ignored;
                renameNoReplace(target, path, ignored);
                return Placing::Failed;
            }
            return Placing::Placed;
        },
        failure);
}

std::string SetAsideFile::copyAside(const std::string& path, const std::string& label, std::string& failure)
{
    return placeUnderFreeName(
        path, label, false,
        [&](const std::string& target) {
            std::error_code error;
            // Never over a file: a name taken meanwhile is passed by.
            if (std::filesystem::copy_file(path, target, std::filesystem::copy_options::none, error))
                return Placing::Placed;
            if (!pathExists(target)) {
                failure = error.message();
                return Placing::Failed;
            }
            if (error != std::errc::file_exists) {
                std::filesystem::remove(target, error);
                failure = "the copy failed";
                return Placing::Failed;
            }
            return Placing::NameTaken;
        },
        failure);
}
