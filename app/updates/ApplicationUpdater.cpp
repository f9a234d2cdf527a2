/*
 * Fits the shared updater base to the application's own installer and adds the install step. The
 * constructor passes product id, platform, file suffix and label to UpdaterBase, and
 * checkForUpdate() leaves the search to startCheck(). Installing runs separately: installUpdate()
 * only emits a signal, and the slot behind it takes the path from readyFile(), checks the file
 * again and passes it to the launcher. A missing installer or a failed launch is reported through
 * error().
 */
#include "updates/ApplicationUpdater.h"

#include "updates/InstallerLauncher.h"
#include "updates/UpdateManifest.h"

#include <QCoreApplication>

const QString ApplicationUpdater::DefaultApplicationVersion = QStringLiteral("2.0.5");
const QString ApplicationUpdater::Platform = QStringLiteral("Win");
const QString ApplicationUpdater::CacheFolderName = QStringLiteral("Download/AppUpdate");
const QString ApplicationUpdater::NothingToInstallMessage = QStringLiteral("There is no downloaded update to install.");

ApplicationUpdater::ApplicationUpdater(QObject* parent)
    : ApplicationUpdater(defaultSetup(CacheFolderName), InstallerLauncher::forPlatform(), DefaultApplicationVersion,
                         parent)
{
}

ApplicationUpdater::ApplicationUpdater(Setup setup, std::unique_ptr<InstallerLauncher> launcher,
                                       const QString& applicationVersion, QObject* parent)
    : UpdaterBase(std::move(setup), UpdateManifest::ApplicationProductId, Platform, QStringLiteral(".exe"),
                  QStringLiteral("Latest app version"), parent)
    , m_launcher(std::move(launcher))
    , m_applicationVersion(applicationVersion)
{
    // Queued, so installUpdate() returns to its caller before the check and the launch run from
    // the event loop.
    connect(this, &ApplicationUpdater::requestInstallUpdate, this, &ApplicationUpdater::onRequestInstallUpdate,
            Qt::QueuedConnection);
}

ApplicationUpdater::~ApplicationUpdater() = default;

ApplicationUpdater* ApplicationUpdater::instance()
{
    // The initialiser runs on the first call only. The application object owns the result, so the
    // pointer must not be used once that object is gone.
    static ApplicationUpdater* updater = [] {
        auto* made = new ApplicationUpdater();
        // Goes with the application object at exit.
        made->setParent(QCoreApplication::instance());
        return made;
    }();
    return updater;
}

void ApplicationUpdater::checkForUpdate()
{
    startCheck();
}

void ApplicationUpdater::installUpdate()
{
    emit requestInstallUpdate();
}

void ApplicationUpdater::onRequestInstallUpdate()
{
    const QString installer = readyFile();
    if (installer.isEmpty()) {
        emit error(NothingToInstallMessage);
        return;
    }
    // Checked again right before it runs: any program of this user can write the cache.
    if (!verifyCached(installer)) {
        // Leaves the ready state, since the file that led to it did not pass.
        setState(StateCheckForUpdate);
        return;
    }
    QString failure;
    if (!m_launcher->launch(installer, failure))
        emit error(failure);
}
