#include "appsupport/SharedModelHost.h"

#include "users/UserTable.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace KstTest {

namespace {

// Read before any test points TMPDIR into its sandbox.
const std::filesystem::path ProgramTempFolder = std::filesystem::temp_directory_path();

struct HostHolder
{
    ~HostHolder()
    {
        host.reset();
        std::error_code error;
        if (!folder.empty())
            std::filesystem::remove_all(folder, error);
    }
    std::filesystem::path folder;
    std::unique_ptr<ModelHostProcess> host;
};

} // namespace

ModelHostProcess& SharedModelHost::get()
{
    static HostHolder holder;
    if (!holder.host) {
        std::string pattern = (ProgramTempFolder / "shared-model-host-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no folder for the shared model host");
        holder.folder = pattern;
        holder.host = std::make_unique<ModelHostProcess>(holder.folder);
        if (!holder.host->started())
            throw std::runtime_error("the model host did not start: " + holder.host->startupOutput());
    }
    return *holder.host;
}

std::string SharedModelHost::user()
{
    return Kst::UserTable::getBuiltInCredential();
}

std::unique_ptr<LoopbackPeer> SharedModelHost::login()
{
    return get().connectAs(user(), user());
}

} // namespace KstTest
