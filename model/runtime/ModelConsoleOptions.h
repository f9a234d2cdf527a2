#pragma once

#include "console/ConsoleServerSettings.h"

// How the model's console server is opened.
struct ModelConsoleOptions
{
    // Answer console datagrams on the console port (loopback senders only).
    // Off for the application's offline model, which discovery must not list.
    bool datagrams = false;
    Kst::ConsoleServerSettings server;
};
