#pragma once

#include <QString>

// The "Network" settings: the console port of every connection the client
// opens (processors and the offline model) and the device password written
// for a listed processor and the offline model; the console's user word.
class NetworkSettings
{
public:
    static constexpr quint16 DefaultConsolePort = 19272;

    // "Network/ConsolePort"; the default when absent or not a port number.
    static quint16 consolePort();
    // A port number setting; fallback when absent or not a port number.
    static quint16 port(const QString& key, quint16 fallback);
    // "Network/DefaultDevicePassword" (sealed); the built-in user's password when absent.
    static QString defaultDevicePassword();
    // The user name of the console login: the built-in user's.
    static QString consoleUser();
};
