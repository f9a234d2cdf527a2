/*
 * Builds new content in a uniquely named temporary file and swaps it into place with a rename. The
 * calls go in order: write() while the descriptor is open, finish() to sync and close it, then
 * replace(), which refuses unless finish() succeeded. The destructor closes a descriptor still
 * open and deletes a temporary that was not renamed.
 */
#include "config/ReplacingFile.h"

#include "config/PresetsDatabaseFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

ReplacingFile::ReplacingFile(const std::string& target)
    : m_target(target)
{
    const fs::path path(target);
    const fs::path folder = path.parent_path();
    // For "/data/a.db" the pattern is "/data/.a.db.XXXXXX"; staying in the target's folder keeps
    // the rename within one directory.
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkostemp overwrites the X's in place, so it needs a writable, terminated buffer.
    name.push_back('\0');
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0)
        return;
    m_temporary = name.data();
    ::fchmod(m_fd, 0644);
}

ReplacingFile::~ReplacingFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporary.empty() && !m_replaced) {
        std::error_code error;
        fs::remove(m_temporary, error);
        // Whoever fills the file through temporaryPath() may leave a journal under this suffix, as
        // SQLite does.
        fs::remove(m_temporary + "-journal", error);
    }
}

bool ReplacingFile::write(const char* data, std::size_t size)
{
    while (m_fd >= 0 && size > 0) {
        const ssize_t written = ::write(m_fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take fewer bytes than asked, so the loop goes on with the rest.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return m_fd >= 0;
}

bool ReplacingFile::setMode(unsigned mode)
{
    return m_fd >= 0 && ::fchmod(m_fd, static_cast<mode_t>(mode)) == 0;
}

bool ReplacingFile::finish()
{
    // A repeated call returns the first call's outcome.
    if (m_fd < 0)
        return m_finished;
    const bool synced = ::fsync(m_fd) == 0;
    // The close runs even after a failed sync, so the descriptor is released either way.
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    m_finished = synced && closed;
    return m_finished;
}

bool ReplacingFile::replace()
{
    if (!m_finished || m_replaced)
        return false;
    if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        return false;
    m_replaced = true;
    const fs::path folder = fs::path(m_target).parent_path();
    PresetsDatabaseFile::sync(folder.empty() ? std::string(".") : folder.string());
    return true;
}
