#pragma once

#include "console/ConsoleServerSettings.h"

// How the model's console server is opened.
struct ModelConsoleOptions
{
    // Answer console datagrams on the console port (loopback senders only).
    // Off for the application's offline model, which discovery must not list.
    bool datagrams = false;
    // Serve data blocks to "read" and "write": "data" is the whole presets
    // database, "file" the files of the data folder's "Storage". Off for the
    // application's offline model.
    bool storage = false;
    Kst::ConsoleServerSettings server;
};
