#pragma once

#include <QtGlobal>

// The console link's time limits and its bounds on what it receives and
// holds; tests shorten them.
struct LinkLimits
{
    // From doConnect to the console's greeting (or a refusal, error or close).
    int connectTimeoutMs = 5000;
    // A login the console refused without trying its password goes again this long
    // after it was sent (at once when that has passed: the console held its answer).
    int loginRetryMs = 1000;
    // The link to the application's own processor, lost, connects again this long
    // after (connectAgainLater); each further time without a login in between waits
    // twice as long, up to the longest.
    int redialMs = 1000;
    int longestRedialMs = 8000;
    // For an earlier connection to close when connecting anew.
    int disconnectWaitMs = 30000;
    // A longer incoming line closes the connection. An enumeration list
    // ("lc" to "endlc") counts as one reply: its lines with their ends.
    int maxReplyLineBytes = 16 * 1024 * 1024;
    // An enumeration list of more names closes the connection too.
    int maxEnumNames = 65536;
    // Messages held while connecting: more than these are refused (logged).
    int maxHeldBytes = 4 * 1024 * 1024;
    int maxHeldMessages = 4096;
    // What the socket thread hands the GUI thread and the GUI thread has not
    // taken yet (LinkHandOff): at these the socket thread reads no further
    // lines until it is taken, and the console's bytes wait in the socket.
    int maxHandOffReports = 4096;
    qint64 maxHandOffBytes = 32 * 1024 * 1024;
    // What the socket reads ahead of the lines being handled.
    qint64 socketReadBufferBytes = 1024 * 1024;
};
