#include "startup/QMain.h"

#include "offline/ModelThreadObject.h"
#include "settings/Zq8Settings.h"
#include "startup/ClientStartup.h"
#include "startup/QmlTypeRegistration.h"
#include "startup/SceneGraphBackend.h"
#include "startup/ShutdownSignals.h"
#include "threads/ClientThread.h"
#include "tuningfiles/TuningFileManager.h"
#include "view/ViewLoader.h"

#include <QApplication>
#include <QDebug>

#include <memory>

int qMain(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString dataFolder = ClientStartup::createApplicationDataFolder();

    // Taken before the log is reset, so a second instance leaves the first one's log alone.
    QString refusal;
    std::unique_ptr<InstanceLock> lock = ClientStartup::takeInstanceLock(dataFolder, &refusal);
    if (!lock) {
        ClientStartup::reportRefusal(refusal);
        return 0;
    }
    ClientStartup::startLog(dataFolder);
    // "File locked by process." only when every lock is held; otherwise which are.
    if (lock->holdsEvery())
        qDebug().noquote() << lock->heldText();
    else
        qWarning().noquote() << lock->heldText();
    for (const QString& note : lock->notes())
        qWarning().noquote() << note;

    auto settings = std::make_unique<Zq8Settings>();
    ClientStartup::prepareApplicationData(*settings, dataFolder, ClientStartup::applicationVersion());
    // A reset of the tunings empties the wizard's library too: it is copied out again at once.
    TuningFileManager::instance()->setFactoryCopy(
        [](const QString& folder) { ClientStartup::copyFactoryTunings(folder, true); });

    qDebug().noquote() << "QT PLATFORM NAME = " + QGuiApplication::platformName();
    registerQmlTypes();
    QCoreApplication::setOrganizationName(Zq8Settings::OrganizationName);
    QCoreApplication::setOrganizationDomain(ClientStartup::OrganizationDomain);
    QCoreApplication::setApplicationName(Zq8Settings::ApplicationName);
    SceneGraphBackend::apply();
    // The model thread and the offline processor come up while the window is made.
    std::unique_ptr<ViewLoader> view = ClientStartup::makeMainView();
    std::unique_ptr<ModelThreadObject> modelThread = ClientStartup::startModelThread(*view);
    ClientStartup::startOfflineModelAhead(*view, *settings);
    ClientStartup::showMainView(*view, QGuiApplication::platformName());
    const QString fullDisk = ClientStartup::fullDiskNotice(dataFolder);
    if (!fullDisk.isEmpty())
        view->tellUser(fullDisk);
    // A logout or Ctrl-C ends the application as closing its window does;
    // one that came during start-up does so as the event loop begins.
    ShutdownSignals shutdownSignals([&view](int) { ShutdownSignals::closeMainWindow(*view); });
    // Armed again: an exit() now stops the threads before the statics start-up made go too.
    ClientThread::stopAtExit();

    // An exit() from inside the loop (Qt's, on a lost display) that stores
    // everything ends the application as a close of its window does.
    ClientThread::setEndStatusForExit(0);
    const int result = application.exec();
    ClientThread::setEndStatusForExit(std::nullopt);

    ClientStartup::finishModelThread(*modelThread);
    // The link, FTP, tuning-file and download threads end before anything they use goes.
    if (!ClientThread::stopAll())
        qWarning() << "A thread of the client did not end in time.";
    QObject::disconnect(view.get(), nullptr, nullptr, nullptr);
    modelThread.reset();
    view.reset();
    settings.reset();
    lock.reset();
    return result;
}
