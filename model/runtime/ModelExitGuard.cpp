#include "runtime/ModelExitGuard.h"

#include "common/MoravexCommand.h"
#include "runtime/ModelRuntime.h"
#include "values/ObjectOutputHandler.h"

#include <openssl/crypto.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

namespace {

// Made once and never destroyed: the exit's handler reads it after any static
// destructor may have run.
struct ExitGuardState
{
    std::mutex mutex;
    ModelExitStop stop;
    std::atomic<bool> running{false};
    std::atomic<std::thread::id> modelThread{};
    std::once_flag armed;
};

ExitGuardState& exitGuardState()
{
    static ExitGuardState* const state = new ExitGuardState();
    return *state;
}

[[noreturn]] void endWithoutDestructors()
{
    Kst::objectOutput(Kst::ObjectOutputHandler::AppCategory, 0,
                      "The process ends with the model still running; its state is not stored.");
    std::cerr << "The process ends with the model still running; its state is not stored." << std::endl;
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

bool stopOnThisThread()
{
    ExitGuardState& state = exitGuardState();
    if (std::this_thread::get_id() != state.modelThread.load() || !modelAtRest())
        return false;
    stopModelDevice();
    return true;
}

void onProcessExit()
{
    ExitGuardState& state = exitGuardState();
    if (!state.running)
        return;
    ModelExitStop stop;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        stop = state.stop;
    }
    // The stop runs without the lock: the model's thread may set the stop
    // while it ends.
    const bool stopped = stop ? stop() : stopOnThisThread();
    if (!stopped || state.running)
        endWithoutDestructors();
}

} // namespace

void setModelExitStop(ModelExitStop stop)
{
    ExitGuardState& state = exitGuardState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.stop = std::move(stop);
}

void noteModelStarted()
{
    ExitGuardState& state = exitGuardState();
    state.modelThread = std::this_thread::get_id();
    state.running = true;
    // Armed after the first start, so that it runs before the destructors of
    // the statics that start made. The crypto library, which the store uses to
    // seal the node's password, registers its own clean-up when it starts: it
    // starts first, so that clean-up runs after the store.
    std::call_once(state.armed, [] {
        OPENSSL_init_crypto(0, nullptr);
        std::atexit(onProcessExit);
    });
}

void noteModelStopped()
{
    exitGuardState().running = false;
}

bool modelAtRest()
{
    std::unique_lock<std::mutex> lock(modelLock(), std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    const MoravexCommand* registry = MoravexCommand::existingInstance();
    return !registry || !registry->isRunningHandler();
}
