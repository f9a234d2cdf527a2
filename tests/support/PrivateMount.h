#pragma once

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <sched.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace KstTest {

// A mount the calling thread and the processes it starts see, and nobody
// else: the thread is given a mount namespace of its own (once; its mounts no
// longer reach the system's), and the mount goes when this does, or with the
// process. What a test needs it for (a small or full disk, a folder that cannot
// be written even by root) is otherwise out of reach where tests run as root;
// where the system allows no namespace (no privilege for it), the mount is not
// made and failure() says why, so the test can skip.
class PrivateMount
{
public:
    // A RAM file system of that size over the folder.
    static PrivateMount smallDisk(const std::string& folder, unsigned long long bytes)
    {
        PrivateMount mount(folder);
        const std::string options = "size=" + std::to_string(bytes);
        mount.make([&] { return ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()); });
        return mount;
    }
    // The folder as it is, but read-only.
    static PrivateMount readOnly(const std::string& folder)
    {
        PrivateMount mount(folder);
        mount.make([&] { return ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr); });
        if (mount.m_made && ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            mount.m_failure = std::string("cannot make it read-only: ") + std::strerror(errno);
        return mount;
    }
    // Another file over an existing one: the path is then a mount point,
    // which cannot be renamed or removed.
    static PrivateMount over(const std::string& source, const std::string& target)
    {
        PrivateMount mount(target);
        mount.make([&] { return ::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr); });
        return mount;
    }

    PrivateMount(PrivateMount&& other) noexcept
        : m_target(std::move(other.m_target))
        , m_made(std::exchange(other.m_made, false))
        , m_failure(std::move(other.m_failure))
    {
    }
    PrivateMount& operator=(PrivateMount&&) = delete;
    PrivateMount(const PrivateMount&) = delete;
    ~PrivateMount()
    {
        if (m_made)
            ::umount2(m_target.c_str(), MNT_DETACH);
    }

    bool mounted() const { return m_made && m_failure.empty(); }
    // Why it is not there.
    const std::string& failure() const { return m_failure; }

    // Fills the file system holding the folder with one file in it until at
    // most left bytes are free; whether it did.
    static bool fill(const std::string& folder, unsigned long long left)
    {
        struct statvfs disk = {};
        if (::statvfs(folder.c_str(), &disk) != 0)
            return false;
        const unsigned long long available = static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize;
        if (available <= left)
            return true;
        std::ofstream filler(folder + "/filler", std::ios::binary | std::ios::trunc);
        const std::vector<char> block(4096, '\0');
        for (unsigned long long written = 0; filler && written + block.size() <= available - left;
             written += block.size())
            filler.write(block.data(), static_cast<std::streamsize>(block.size()));
        filler.close();
        return ::statvfs(folder.c_str(), &disk) == 0
               && static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize <= left + 4096;
    }

private:
    explicit PrivateMount(std::string target)
        : m_target(std::move(target))
    {
    }

    template <typename Mount>
    void make(Mount mount)
    {
        if (!ownNamespace(m_failure))
            return;
        if (mount() != 0) {
            m_failure = std::string("cannot mount: ") + std::strerror(errno);
            return;
        }
        m_made = true;
    }

    // The calling thread's own namespace, whose mounts reach nobody else.
    static bool ownNamespace(std::string& failure)
    {
        thread_local int state = 0;
        thread_local std::string reason;
        if (state == 0) {
            if (::unshare(CLONE_NEWNS) != 0)
                reason = std::string("no mount namespace of its own: ") + std::strerror(errno);
            else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                reason = std::string("its mounts would not stay its own: ") + std::strerror(errno);
            state = reason.empty() ? 1 : -1;
        }
        failure = reason;
        return state == 1;
    }

    std::string m_target;
    bool m_made = false;
    std::string m_failure;
};

} // namespace KstTest
