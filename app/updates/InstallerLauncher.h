#pragma once

#include <QString>

#include <memory>

// Opens a verified application installer and ends the application so that the
// installer can replace it.
class InstallerLauncher
{
public:
    virtual ~InstallerLauncher() = default;

    // Starts the installer at the path and asks the application to quit; false,
    // with the reason for the user, when it cannot.
    virtual bool launch(const QString& installerPath, QString& errorText) = 0;

    // The platform's launcher: on Windows the desktop's handler for the file,
    // elsewhere one that refuses (the installers are Windows programs).
    static std::unique_ptr<InstallerLauncher> forPlatform();
};
