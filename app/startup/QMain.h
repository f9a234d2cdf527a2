#pragma once

// The client's entry: brings the application up, runs its event loop and
// tears it down. The event loop's result, or 0 when another instance runs.
int qMain(int argc, char** argv);
