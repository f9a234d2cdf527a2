/*
 * Keeps one model host process for the whole test program in a function-local static, with its
 * data folder and options. get() creates the folder and process on first use; restart() replaces
 * the process but keeps the folder and port; login() and read() go through get(), so they start
 * the host when needed. Options are read when a process is created, so setOptions() does not
 * change one already running.
 */
#include "appsupport/SharedModelHost.h"

#include "users/UserTable.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace KstTest {

namespace {

const std::vector<std::string> SensorReportsOption = {"--sensor-reports"};

// Read before any test points TMPDIR into its sandbox.
const std::filesystem::path ProgramTempFolder = std::filesystem::temp_directory_path();

struct HostHolder
{
    ~HostHolder()
    {
        // The process goes first, since the folder removed next holds its data.
        host.reset();
        std::error_code error;
        if (!folder.empty())
            std::filesystem::remove_all(folder, error);
    }
    std::filesystem::path folder;
    std::vector<std::string> options;
    std::unique_ptr<ModelHostProcess> host;
};

HostHolder& holder()
{
    static HostHolder held;
    return held;
}

// Sensor reports feed the meters; a suite's own options come on top.
std::vector<std::string> hostOptions(const HostHolder& held)
{
    std::vector<std::string> options = SensorReportsOption;
    options.insert(options.end(), held.options.begin(), held.options.end());
    return options;
}

void requireStarted(const ModelHostProcess& host)
{
    if (!host.started())
        throw std::runtime_error("the model host did not start: " + host.startupOutput());
}

} // namespace

void SharedModelHost::setOptions(std::vector<std::string> options)
{
    holder().options = std::move(options);
}

ModelHostProcess& SharedModelHost::get()
{
    HostHolder& holder = KstTest::holder();
    if (!holder.host) {
        // mkdtemp replaces the X characters in place, so this string must be writable and then
        // holds the real name.
        std::string pattern = (ProgramTempFolder / "shared-model-host-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no folder for the shared model host");
        holder.folder = pattern;
        holder.host = std::make_unique<ModelHostProcess>(holder.folder, std::string(MORAVEX_RESOURCES_DIR) + "/xml/", 0,
                                                         hostOptions(holder));
        requireStarted(*holder.host);
    }
    return *holder.host;
}

ModelHostProcess& SharedModelHost::restart()
{
    HostHolder& holder = KstTest::holder();
    // get() starts a host if there is none, so the folder and port exist by now. The old process
    // has to end before the new one can take the port.
    const std::uint16_t port = get().port();
    holder.host.reset();
    holder.host = std::make_unique<ModelHostProcess>(holder.folder, std::string(MORAVEX_RESOURCES_DIR) + "/xml/", port,
                                                     hostOptions(holder));
    requireStarted(*holder.host);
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

std::string SharedModelHost::read(const std::string& path)
{
    auto peer = login();
    peer->send("get \"" + path + "\"\r\n");
    std::string line = peer->readLine();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    // get "path" "value"
    const std::size_t value = line.find("\" \"");
    // For get "a" "xy" the match is at 6, so the value starts at 9 and has 12 - 6 - 4 = 2
    // characters. The size check keeps that subtraction from wrapping.
    return value == std::string::npos || line.size() < value + 4 ? std::string()
                                                                 : line.substr(value + 3, line.size() - value - 4);
}

} // namespace KstTest
