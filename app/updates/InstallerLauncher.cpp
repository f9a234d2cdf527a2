/*
 * Picks at compile time how a downloaded installer is started: on Windows through the desktop's
 * file handler, after which the application is asked to end, elsewhere by a refusal with a text
 * for the user.
 */
#include "updates/InstallerLauncher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

namespace {

class DesktopInstallerLauncher final : public InstallerLauncher
{
public:
    bool launch(const QString& installerPath, QString& errorText) override
    {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(installerPath))) {
            errorText = QCoreApplication::translate("InstallerLauncher", "The installer could not be started.");
            return false;
        }
        // quit() only asks the event loop to end, so the caller still receives true and can finish
        // its work.
        QCoreApplication::quit();
        return true;
    }
};

class UnsupportedInstallerLauncher final : public InstallerLauncher
{
public:
    bool launch(const QString&, QString& errorText) override
    {
        errorText =
            QCoreApplication::translate("InstallerLauncher", "Installing updates is not supported on this platform.");
        return false;
    }
};

} // namespace

std::unique_ptr<InstallerLauncher> InstallerLauncher::forPlatform()
{
#ifdef Q_OS_WIN
    return std::make_unique<DesktopInstallerLauncher>();
#else
    return std::make_unique<UnsupportedInstallerLauncher>();
#endif
}
