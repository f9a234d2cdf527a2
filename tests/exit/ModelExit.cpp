// Starts the model and returns from main without the model thread's finishing
// call: the process-wide registries are then torn down by the exit alone, in
// whatever order it takes. Run under the sanitizers, a read of anything freed
// on the way fails the run. With the argument "running" the model is not
// stopped either. With "in-a-command" or "from-another-thread" a child process
// calls exit() where the model cannot be stopped (inside one of its commands,
// or on a thread other than the model's with no one to stop it there): the
// child must end at once with status 1, running no destructor.

#include "common/ModelPaths.h"
#include "common/MoravexCommand.h"
#include "runtime/ModelRuntime.h"
#include "support/TempFolder.h"

#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

[[noreturn]] void exitWhereTheModelCannotStop(const std::string& mode)
{
    onModelThreadStarted();
    if (!startModelDevice())
        std::_Exit(2);
    if (mode == "in-a-command") {
        MoravexCommand::instance().registerMethod(
            "ExitNow", [](Kst::Console*, const Kst::GlobalAddress&, const Json::Value&, Json::Value&,
                          Json::Value&) -> int { std::exit(0); });
        Json::Value request;
        request["method"] = "ExitNow";
        request["params"] = Json::Value(Json::arrayValue);
        MoravexCommand::instance().execute(nullptr, request);
    } else {
        std::thread([] { std::exit(0); }).detach();
        for (;;)
            ::pause();
    }
    std::_Exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const std::filesystem::path folder = KstTest::makeTempFolder("model-exit");
    setModelPaths(
        ModelPaths::inXmlFolder(std::string(MORAVEX_RESOURCES_DIR) + "/xml/", (folder / "Presets.db").string()));
    if (mode == "in-a-command" || mode == "from-another-thread") {
        const pid_t child = ::fork();
        if (child == 0)
            exitWhereTheModelCannotStop(mode);
        int status = 0;
        const bool waited = child > 0 && ::waitpid(child, &status, 0) == child;
        std::filesystem::remove_all(folder);
        if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) != 1) {
            std::cerr << "the child did not end with status 1 (wait status " << status << ")" << std::endl;
            return 1;
        }
        return 0;
    }
    onModelThreadStarted();
    const bool started = startModelDevice() != nullptr;
    if (mode != "running")
        stopModelDevice();
    std::filesystem::remove_all(folder);
    if (!started) {
        std::cerr << "the model did not start" << std::endl;
        return 1;
    }
    return 0;
}
