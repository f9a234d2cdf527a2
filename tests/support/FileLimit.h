#pragma once

#include <sys/resource.h>

#include <algorithm>

namespace KstTest {

// Sets the process's soft limit of open files for the lifetime of the object (never
// above the hard limit) and puts the old one back.
class FileLimit
{
public:
    explicit FileLimit(rlim_t soft)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_old);
        rlimit changed = m_old;
        changed.rlim_cur = std::min(soft, m_old.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &changed);
    }
    ~FileLimit() { ::setrlimit(RLIMIT_NOFILE, &m_old); }
    FileLimit(const FileLimit&) = delete;
    FileLimit& operator=(const FileLimit&) = delete;

    // At least this many, or the hard limit.
    static FileLimit atLeast(rlim_t soft) { return FileLimit(std::max(soft, current())); }
    static rlim_t current()
    {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        return limit.rlim_cur;
    }

private:
    rlimit m_old{};
};

} // namespace KstTest
