#pragma once

#include <QtGlobal>

// The FTP client's bounds on time and on what it takes from a server; tests
// lower them. What goes over a bound fails its command.
struct FtpLimits
{
    // How long a command may wait for its reply: from the command line, or
    // during a transfer from the last data that moved. Replies that only talk
    // on do not extend it.
    int replyTimeoutMs = 30000;
    // One reply line without its line end, and a multi-line reply in all.
    int maxReplyLineBytes = 8192;
    int maxReplyBytes = 64 * 1024;
    // A name list and a downloaded file (tuning files are at most a few MiB).
    qint64 maxListingBytes = 1024 * 1024;
    qint64 maxFileBytes = 4 * 1024 * 1024;
};
