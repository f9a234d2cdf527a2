/*
 * Fits the shared updater base to processor firmware and keeps checks from overlapping.
 * checkForUpdate() raises m_checkInProgress and hands over to startCheck(); the flag falls when
 * requestEnded() is called. The version stored by setFirmwareVersion() is the one currentVersion()
 * gives to the base.
 */
#include "updates/FirmwareUpdater.h"

#include "updates/CacheFolder.h"
#include "updates/DottedVersion.h"
#include "updates/UpdateManifest.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>

const QString FirmwareUpdater::CacheFolderName = QStringLiteral("Download/FWUpdate");

FirmwareUpdater::FirmwareUpdater(QObject* parent)
    : FirmwareUpdater(defaultSetup(CacheFolderName), parent)
{
}

// The two empty texts stand where ApplicationUpdater passes its platform and ".exe".
FirmwareUpdater::FirmwareUpdater(Setup setup, QObject* parent)
    : UpdaterBase(std::move(setup), UpdateManifest::FirmwareProductId, QString(), QString(),
                  QStringLiteral("Latest Firmware version"), parent)
{
}

FirmwareUpdater::~FirmwareUpdater() = default;

FirmwareUpdater* FirmwareUpdater::instance()
{
    static FirmwareUpdater* updater = [] {
        auto* made = new FirmwareUpdater();
        // Goes with the application object at exit.
        made->setParent(QCoreApplication::instance());
        return made;
    }();
    return updater;
}

QString FirmwareUpdater::defaultDownloadFolder()
{
    return QDir(CacheFolder::applicationDataFolder()).filePath(CacheFolderName);
}

void FirmwareUpdater::setFirmwareVersion(const QString& firmwareVersion)
{
    // An unchanged value emits nothing, which also keeps a two-way binding from looping.
    if (firmwareVersion == m_firmwareVersion)
        return;
    m_firmwareVersion = firmwareVersion;
    emit firmwareVersionChanged(firmwareVersion);
}

void FirmwareUpdater::checkForUpdate()
{
    if (m_checkInProgress)
        return;
    // Raised before startCheck(), so that a request ending within that call can still clear it.
    m_checkInProgress = true;
    qDebug() << manifestUrl().toString();
    startCheck();
}

void FirmwareUpdater::resetAll()
{
    setIsIdle(true);
    cancelRequest();
    resetOutcome();
}

bool FirmwareUpdater::isFirstGreaterThanSecond(const QString& newVersion, const QString& oldVersion) const
{
    return DottedVersion::isGreater(newVersion, oldVersion);
}
