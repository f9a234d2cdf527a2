#pragma once

#include <functional>

// What happens to a running model when the process ends through exit() (or
// a return from main) instead of the model's own shutdown. The model is never
// torn down by the exit's destructors. When the exit comes, the model is
// stopped, storing its state as the normal shutdown does: by the stop its
// owner installed, else at once when the exit runs on the model's thread and
// no model work is under way. When it cannot be stopped that way, the process
// ends at once (exit status 1) without running any destructor, so none runs
// while the model's thread still works.

// Stops the model on its own thread; true when it is stopped, within a bound
// of its own choosing. Called on the exiting thread, which may be any thread,
// the model's included.
using ModelExitStop = std::function<bool()>;

// The stop of the model's owner (the thread that pumps the model); none to
// take it away again.
void setModelExitStop(ModelExitStop stop);

// The model started on the calling thread / stopped. The first start arms the
// exit's handler.
void noteModelStarted();
void noteModelStopped();

// True when the model's work is not under way on any thread: no console line
// holds the model lock and no command handler runs.
bool modelAtRest();
