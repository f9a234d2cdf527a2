#pragma once

// The console link's time limits and its bound on incoming lines; tests
// shorten them.
struct LinkLimits
{
    // From doConnect to the console's greeting (or a refusal, error or close).
    int connectTimeoutMs = 5000;
    // For an earlier connection to close when connecting anew.
    int disconnectWaitMs = 30000;
    // A longer incoming line closes the connection.
    int maxReplyLineBytes = 16 * 1024 * 1024;
};
