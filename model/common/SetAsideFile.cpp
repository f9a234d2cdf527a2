/*
 * Puts an SQLite database file aside in its own folder, under a name made of its file name, a
 * label and the local time, either by moving or by copying it. Both entry points first ask whether
 * the newest copy under the label already holds the same bytes; only when it does not are free
 * names offered in turn to a lambda that does the rename or copy. A move takes the journal, the
 * write-ahead log and its index along, while a copy takes the file alone. The outcome carries the
 * name kept and the reason for a failure, from which told() words the result.
 */
#include "common/SetAsideFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file SQLite keeps beside a database: the suffix is appended to the whole database path, and
// the description goes into failure texts.
struct Companion
{
    const char* suffix;
    const char* what;
};

// Each goes where its database goes.
const Companion Companions[] = {
    {"-journal", "rollback journal"},
    {"-wal", "write-ahead log"},
    {"-shm", "write-ahead log's index"},
};

// yyyyMMdd-hhmmss
constexpr std::size_t StampLength = 15;

// Looks at the name itself without following a symbolic link, so a dangling link still counts as
// taking the name.
bool pathExists(const std::string& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

std::string localDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    // The result must stay exactly StampLength characters wide, because newestKept cuts the stamp
    // out of file names by that width.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames without ever replacing what is at the target.
bool renameNoReplace(const std::string& from, const std::string& to, std::string& failure)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL comes from a file system that does not support the flag, ENOSYS from a kernel without
    // the call. Any other error, such as an existing target, goes straight to the failure text.
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without the flag: the name was found free just before.
        if (!pathExists(to) && std::rename(from.c_str(), to.c_str()) == 0)
            return true;
    }
    failure = std::strerror(errno);
    return false;
}

// True only for two regular files of equal size and content; a link, a folder or a file that
// cannot be read counts as different, so that doubt leads to another copy rather than to a
// removal.
bool sameBytes(const std::string& first, const std::string& second)
{
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(first, error))
        || !fs::is_regular_file(fs::symlink_status(second, error)))
        return false;
    const std::uintmax_t size = fs::file_size(first, error);
    if (error || fs::file_size(second, error) != size || error)
        return false;
    std::ifstream a(first, std::ios::binary);
    std::ifstream b(second, std::ios::binary);
    char left[65536];
    char right[sizeof left];
    // The last block is usually short: 70000 bytes are read as 65536 and then 4464, and that
    // second read sets end of file and ends the loop. Two empty files compare zero bytes and are
    // the same.
    while (a && b) {
        a.read(left, sizeof left);
        b.read(right, sizeof right);
        if (a.gcount() != b.gcount() || std::memcmp(left, right, static_cast<std::size_t>(a.gcount())) != 0)
            return false;
    }
    // A stream that failed to open or broke off while reading also ends the loop, but without
    // reaching end of file, and must not pass as equal.
    return a.eof() && b.eof();
}

// The newest name set aside under the label (its date and time, then its
// number), empty when none is.
std::string newestKept(const std::string& path, const std::string& label)
{
    const fs::path file(path);
    // A bare file name has no parent path, and an empty folder path could not be listed.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string prefix = file.filename().string() + "." + label + "-";
    std::string newest;
    std::pair<std::string, long> newestOrder;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0 || name.size() < prefix.size() + StampLength)
            continue;
        const std::string stamp = name.substr(prefix.size(), StampLength);
        const std::string rest = name.substr(prefix.size() + StampLength);
        // The first name of a second carries no number and ranks as 1; placeUnderFreeName
        // continues with "-2".
        long number = 1;
        if (!rest.empty()) {
            // "-N"; anything else is a companion or not ours.
            if (rest.size() < 2 || rest[0] != '-' || rest.find_first_not_of("0123456789", 1) != std::string::npos
                || rest.size() > 10)
                continue;
            // At most nine digits get here, which fits even a 32-bit long, so stol cannot
            // overflow.
            number = std::stol(rest.substr(1));
        }
        // The fixed-width stamp sorts by time as plain text, while the number has to be compared
        // as a number: as text, "-10" would come before "-9".
        const std::pair<std::string, long> order(stamp, number);
        if (newest.empty() || newestOrder < order) {
            newest = (folder / name).string();
            newestOrder = order;
        }
    }
    return newest;
}

// The newest copy under the label when it holds the file's bytes (and, with
// companions, each companion's, present or not); empty otherwise.
std::string keptBefore(const std::string& path, const std::string& label, bool withCompanions)
{
    const std::string kept = newestKept(path, label);
    // Only the newest copy is compared; an older one with the same bytes does not prevent a new
    // copy.
    if (kept.empty() || !sameBytes(path, kept))
        return std::string();
    for (const Companion& companion : Companions) {
        if (!withCompanions)
            break;
        // A companion found on one side only makes the two differ, since a write-ahead log can
        // hold commits the database file lacks.
        const bool here = pathExists(path + companion.suffix);
        if (here != pathExists(kept + companion.suffix)
            || (here && !sameBytes(path + companion.suffix, kept + companion.suffix)))
            return std::string();
    }
    return kept;
}

enum class Placing
{
    // Also the answer when the file remains at the target although a companion could not follow,
    // so that the outcome still names where the file is.
    Placed,
    // Someone took the name meanwhile: the next one is tried.
    NameTaken,
    Failed,
};

// Offers place() the set-aside names of the file in turn, passing by those
// already taken (and those a companion's name is, when withCompanions), until
// one is placed or placing fails. The name placed, or empty (the reason in
// failure, unless place() set the outcome otherwise).
template <typename Place>
std::string placeUnderFreeName(const std::string& path, const std::string& label, bool withCompanions, Place place,
                               std::string& failure)
{
    // The stamp is taken once, so all attempts share it and differ only in their number: the bare
    // stem, then "-2" up to "-999".
    const std::string stem = path + "." + label + "-" + localDateTime();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string target = attempt == 1 ? stem : stem + "-" + std::to_string(attempt);
        bool taken = pathExists(target);
        // A stray companion at the target name would block the one moved along, or be taken by
        // SQLite as part of the copy.
        for (const Companion& companion : Companions)
            taken = taken || (withCompanions && pathExists(target + companion.suffix));
        if (taken)
            continue;
        switch (place(target)) {
        case Placing::Placed:
            return target;
        // The reason has already been written by place() itself; further names are not tried.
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

// Words the outcome as the rest of a sentence whose subject the caller supplies, and gives an
// empty text when there was no file to handle. The order of the cases matters: an earlier copy
// also fills kept, so it must be told apart first.
std::string SetAsideFile::Outcome::told() const
{
    if (kept.empty() && failure.empty())
        return std::string();
    if (keptBefore) {
        const std::string same = "is the same as the copy kept as " + kept;
        if (!failure.empty())
            return same + ", but could not be removed (" + failure + ")";
        return same + (moved ? " and was removed" : "; no other copy is made");
    }
    if (kept.empty())
        return std::string("could not be ") + (moved ? "set aside" : "copied") + " (" + failure + ")";
    if (!failure.empty())
        return "was moved to " + kept + ", but " + failure;
    return (moved ? "was set aside as " : "was copied to ") + kept;
}

SetAsideFile::Outcome SetAsideFile::moveAside(const std::string& path, const std::string& label)
{
    Outcome outcome;
    // Says which operation was asked for, not that it succeeded: told() needs it to choose "set
    // aside" over "copied" after a failure too.
    outcome.moved = true;
    if (!pathExists(path))
        return outcome;
    outcome.kept = keptBefore(path, label, true);
    outcome.keptBefore = !outcome.kept.empty();
    if (outcome.keptBefore) {
        std::error_code error;
        for (const Companion& companion : Companions) {
            // remove() answers false without an error for a companion that does not exist, which
            // is no failure.
            if (!fs::remove(path + companion.suffix, error) && error)
                outcome.failure = path + companion.suffix + ": " + error.message();
        }
        // The database goes last and only once its companions are gone, so a failure never leaves
        // a companion behind without its file.
        if (outcome.failure.empty() && !fs::remove(path, error))
            outcome.failure = error.message();
        return outcome;
    }
    std::vector<const Companion*> present;
    for (const Companion& companion : Companions) {
        if (pathExists(path + companion.suffix))
            present.push_back(&companion);
    }
    outcome.kept = placeUnderFreeName(
        path, label, true,
        [&](const std::string& target) {
            std::string reason;
            if (!renameNoReplace(path, target, reason)) {
                // The name was free when it was offered, so a target that exists now was created
                // by someone else in between.
                if (pathExists(target))
                    return Placing::NameTaken;
                outcome.failure = reason;
                return Placing::Failed;
            }
            std::vector<const Companion*> movedAlong;
            for (const Companion* companion : present) {
                if (renameNoReplace(path + companion->suffix, target + companion->suffix, reason)) {
                    movedAlong.push_back(companion);
                    continue;
                }
                // The file without it is no copy one can open as it was: all goes back.
                const std::string stays =
                    "its " + std::string(companion->what) + " " + path + companion->suffix + " could not be moved ("
                    + reason + ")";
                std::string backFailure;
                bool back = true;
                // The rename stands before "&& back" so that each companion is tried even after
                // one has failed. The database itself follows only when all of them are back, as
                // it would otherwise be parted from those still at the target.
                for (const Companion* along : movedAlong)
                    back = renameNoReplace(target + along->suffix, path + along->suffix, backFailure) && back;
                back = back && renameNoReplace(target, path, backFailure);
                if (back) {
                    outcome.failure = stays + "; nothing was moved";
                    return Placing::Failed;
                }
                outcome.failure = stays + " and stays there; moving the file back failed too (" + backFailure + ")";
                // With Placed, kept is set alongside the failure, which told() words as "was moved
                // to ..., but ...".
                return Placing::Placed;
            }
            return Placing::Placed;
        },
        outcome.failure);
    return outcome;
}

SetAsideFile::Outcome SetAsideFile::copyAside(const std::string& path, const std::string& label)
{
    Outcome outcome;
    if (!pathExists(path))
        return outcome;
    // Companions are neither compared nor copied here; the database file alone decides whether a
    // copy exists.
    outcome.kept = keptBefore(path, label, false);
    outcome.keptBefore = !outcome.kept.empty();
    if (outcome.keptBefore)
        return outcome;
    outcome.kept = placeUnderFreeName(
        path, label, false,
        [&](const std::string& target) {
            std::error_code error;
            // Never over a file: a name taken meanwhile is passed by.
            if (fs::copy_file(path, target, fs::copy_options::none, error))
                return Placing::Placed;
            // With no file at the target there is nothing to clean up, and the error of the copy
            // is still unchanged for the message.
            if (!pathExists(target)) {
                outcome.failure = error.message();
                return Placing::Failed;
            }
            // Any error but file_exists means the copy broke off after creating the target, so the
            // partial file is removed lest it pass for a kept copy. With file_exists the file
            // belongs to someone else and must stay.
            if (error != std::errc::file_exists) {
                fs::remove(target, error);
                outcome.failure = "the copy failed";
                return Placing::Failed;
            }
            return Placing::NameTaken;
        },
        outcome.failure);
    return outcome;
}
