// Starts the model and returns from main without the model thread's finishing
// call: the process-wide registries are then torn down by the exit alone, in
// whatever order it takes. Run under the sanitizers, a read of anything freed
// on the way fails the run. With the argument "running" the model is not
// stopped either.

#include "common/ModelPaths.h"
#include "runtime/ModelRuntime.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    const bool leaveRunning = argc > 1 && std::string(argv[1]) == "running";
    const std::filesystem::path folder = KstTest::makeTempFolder("model-exit");
    setModelPaths(
        ModelPaths::inXmlFolder(std::string(MORAVEX_RESOURCES_DIR) + "/xml/", (folder / "Presets.db").string()));
    onModelThreadStarted();
    const bool started = startModelDevice() != nullptr;
    if (!leaveRunning)
        stopModelDevice();
    std::filesystem::remove_all(folder);
    if (!started) {
        std::cerr << "the model did not start" << std::endl;
        return 1;
    }
    return 0;
}
