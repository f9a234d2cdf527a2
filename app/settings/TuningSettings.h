#pragma once

#include <QString>

// The settings of the tuning-file manager: the processor's FTP account, its
// port and the tuning cloud's address.
class TuningSettings
{
public:
    static constexpr quint16 DefaultFtpPort = 21;

    // "Tunings/FtpUser"; "moraftp" when absent.
    static QString ftpUser();
    // "Tunings/FtpPassword" (sealed); empty until set.
    static QString ftpPassword();
    // "Network/FtpPort"; the default when absent or not a port number.
    static quint16 ftpPort();
    // "Tunings/CloudAddress", trimmed; empty when absent.
    static QString cloudAddress();
};
