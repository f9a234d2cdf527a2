// Arbitrary request text through the configuration object's registry, in a
// model running the factory default chain over a data folder of its own. No
// request may crash the model, leave a command running, break the presets
// database or write anything outside the data folder.
#include "addresses/InternalAddress.h"
#include "common/ModelPaths.h"
#include "common/MoravexCommand.h"
#include "config/PresetsDatabaseFile.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "runtime/ModelRuntime.h"

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

const int MaxTicks = 120;

struct Sandbox
{
    fs::path root;
    fs::path data;
    fs::path sentinel;
    fs::path workingFolder;
    std::set<std::string> workingFolderEntries;
    Kst::Device* device = nullptr;
};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

std::set<std::string> entries(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// root/data is the data folder (with the factory presets); root/sentinel must
// stay as it is and root must hold nothing else.
Sandbox& sandbox()
{
    static Sandbox* made = [] {
        std::cout.setstate(std::ios::failbit);
        std::cerr.setstate(std::ios::failbit);
        auto* box = new Sandbox();
        char pattern[] = "/tmp/config-command-fuzz-XXXXXX";
        check(::mkdtemp(pattern) != nullptr);
        box->root = pattern;
        box->data = box->root / "data";
        box->sentinel = box->root / "sentinel";
        fs::create_directories(box->data / "FactoryPresets");
        std::ofstream(box->sentinel) << "outside";
        const fs::path shipped = fs::path(MORAVEX_RESOURCES_DIR) / "FactoryPresets";
        for (int n = 76; n <= 100; ++n) {
            const std::string name = std::to_string(n) + ".json";
            fs::copy_file(shipped / name, box->data / "FactoryPresets" / name);
        }
        box->workingFolder = fs::current_path();
        box->workingFolderEntries = entries(box->workingFolder);
        setModelPaths(
            ModelPaths::inXmlFolder(std::string(MORAVEX_RESOURCES_DIR) + "/xml/", (box->data / "Presets.db").string()));
        onModelThreadStarted();
        box->device = startModelDevice();
        check(box->device != nullptr);
        for (const char* request : {R"({"method":"Load","params":["76"]})", R"({"method":"Store","params":["0"]})"})
            MoravexCommand::instance().process(nullptr, Kst::InternalAddress(), request);
        check(MoravexCommand::instance().isIdle());
        // Registered after the store above started the crypto library, so the
        // model (whose shutdown stores and seals once more) goes before the
        // library cleans up, and before the registries' statics.
        std::atexit([] {
            stopModelDevice();
            onModelThreadFinished();
            std::error_code error;
            fs::remove_all(sandbox().root, error);
        });
        return box;
    }();
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Sandbox& box = sandbox();
    MoravexCommand& registry = MoravexCommand::instance();
    const std::string text(reinterpret_cast<const char*>(data), size);
    registry.process(nullptr, Kst::InternalAddress(), text);
    // The autosave and any command left waiting get their ticks.
    for (int tick = 0; tick < MaxTicks && !registry.isIdle(); ++tick)
        box.device->getNode().tick(50);
    for (int tick = 0; tick < 4; ++tick)
        box.device->getNode().tick(50);
    check(registry.isIdle());

    std::string reason;
    const fs::path database = box.data / "Presets.db";
    check(!fs::exists(database) || PresetsDatabaseFile::check(database.string(), reason));
    check(entries(box.root) == std::set<std::string>({"data", "sentinel"}));
    check(contents(box.sentinel) == "outside");
    check(entries(box.workingFolder) == box.workingFolderEntries);
    return 0;
}
