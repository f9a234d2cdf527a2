#include "offline/ModelThreadObject.h"

#include "common/ModelPaths.h"
#include "common/SQLiteKeyedTable.h"
#include "offline/OfflineModelConsole.h"
#include "offline/OfflineModelConsoleHandler.h"
#include "offline/OfflineModelDispatcher.h"
#include "objects/Device.h"
#include "runtime/DeviceTimer.h"
#include "runtime/ModelExitGuard.h"
#include "runtime/ModelRuntime.h"
#include "offline/PresetsDatabaseTransfer.h"
#include "platform/FullDisk.h"
#include "settings/NetworkSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "storage/SQLiteBusyBudget.h"
#include "storage/SQLiteConnectionSettings.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>

#include <exception>
#include <filesystem>
#include <sstream>

namespace {

// What the model's stop takes besides waiting out a held lock on its presets
// database: its store and the end of its console server.
constexpr std::chrono::milliseconds StopWork{3000};

std::chrono::milliseconds busyTimeout()
{
    return std::chrono::milliseconds(KstStorage::SQLiteConnectionSettings::busyTimeout());
}

std::string storedPassword()
{
    return Zq8Settings().value(SettingsKeys::CurrentDevicePassword, QString()).toString().toStdString();
}

// The member as an object to write into. A row stored by another program may
// hold anything there: what is not an object is taken as absent (and logged),
// since writing through it would throw.
Json::Value& objectMember(Json::Value& parent, const char* name)
{
    Json::Value& member = parent[name];
    if (!member.isObject()) {
        if (!member.isNull())
            qWarning().noquote() << QStringLiteral("The presets database's \"globals\" row holds no object at \"%1\"; "
                                                   "it is replaced")
                                        .arg(QString::fromUtf8(name));
        member = Json::Value(Json::objectValue);
    }
    return member;
}

} // namespace

ModelThreadObject::ModelThreadObject(QObject* parent)
    : ClientThread(parent)
{
    moveToThread(this);
    connect(this, &QThread::started, this, &ModelThreadObject::onThreadStarted);
    connect(this, &QThread::finished, this, &ModelThreadObject::onThreadFinished);
    connect(this, &ModelThreadObject::PostDispatcher, this, &ModelThreadObject::RunDispatcher, Qt::QueuedConnection);
    setModelExitStop([this] { return stopForExit(); });
    // The exit waits for the model's store on its own budget, which covers a held lock once.
    setStopBudget(busyTimeout() + StopWork, tr("the offline processor's state is not stored"));
}

ModelThreadObject::~ModelThreadObject()
{
    setModelExitStop(nullptr);
    // The thread's finish stopped the model; a thread never started has none.
    stopModel();
}

void ModelThreadObject::onThreadStarted()
{
    m_threadId = QThread::currentThreadId();
    onModelThreadStarted();
}

void ModelThreadObject::onThreadFinished()
{
    stopModel();
    onModelThreadFinished();
}

bool ModelThreadObject::startModel()
{
    stopModel();
    m_dispatcher = std::make_unique<OfflineModelDispatcher>(*this);
    m_work = std::make_unique<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>>(
        m_io.get_executor());
    m_io.restart();
    std::ostringstream thread;
    thread << std::this_thread::get_id();
    qDebug().noquote() << "Model thread:" << QString::fromStdString(thread.str());
    m_ioThread = std::make_unique<std::thread>([this] { m_io.run(); });
    qDebug() << "RunModelStart";
    Kst::Device* device = startupModel(*m_dispatcher, m_io, NetworkSettings::consolePort());
    if (!device) {
        stopModel();
        return false;
    }
    m_timer = std::make_unique<DeviceTimer>(m_io, *m_dispatcher, *device);
    qDebug() << "RunModelEnd";
    m_console = std::make_unique<OfflineModelConsole>(device->getInterface(), *this);
    return true;
}

void ModelThreadObject::stopModel()
{
    m_timer.reset();
    m_console.reset();
    {
        // However many of the store's steps meet a held lock, together they wait one busy timeout.
        KstStorage::SQLiteBusyBudget budget(busyTimeout());
        shutdownModel();
    }
    m_work.reset();
    m_io.stop();
    if (m_ioThread) {
        m_ioThread->join();
        m_ioThread.reset();
    }
    m_dispatcher.reset();
}

bool ModelThreadObject::stopForExit()
{
    if (QThread::currentThreadId() == m_threadId) {
        // The exit runs inside this thread's own work: only a model at rest may be stopped.
        if (!modelAtRest())
            return false;
        stopModel();
        return true;
    }
    if (!isRunning())
        return false;
    quit();
    return wait(ClientThread::exitDeadline());
}

void ModelThreadObject::onStartOfflineModel()
{
    takeModelRequest();
    const bool started = startModel();
    if (m_requestsPending > 0) {
        qDebug() << "Offline model start superseded by a later request.";
        return;
    }
    if (started) {
        emit offlineModelStarted();
        return;
    }
    emit offlineModelFailed(startFailureText(QString::fromStdString(modelStartFailure())));
}

QString ModelThreadObject::startFailureText(const QString& cause)
{
    const std::string folder = getModelPaths().dataFolder;
    // Nothing fits on a disk this full, the copied-out files least of all.
    if (Kst::diskIsFull(folder))
        return tr("The offline processor could not start: the disk holding %1 is full.")
            .arg(QFile::decodeName(folder.c_str()));
    if (cause.isEmpty())
        return tr("The offline processor could not start on port %1.").arg(NetworkSettings::consolePort());
    return tr("The offline processor could not start: %1.").arg(cause);
}

void ModelThreadObject::takeModelRequest()
{
    int pending = m_requestsPending;
    while (pending > 0 && !m_requestsPending.compare_exchange_weak(pending, pending - 1)) {
    }
}

void ModelThreadObject::onStopOfflineModel()
{
    takeModelRequest();
    stopModel();
    emit offlinedModelStopped();
}

void ModelThreadObject::EnableOfflineModel(bool enable)
{
    if (enable)
        startModel();
    else
        stopModel();
}

void ModelThreadObject::RunDispatcher()
{
    if (!m_dispatcher)
        return;
    try {
        m_dispatcher->dispatchOne();
    } catch (const std::exception& error) {
        // One failed item must not end the model thread.
        qWarning() << "Offline model work failed:" << error.what();
    }
}

void ModelThreadObject::SendLine(QString text)
{
    if (m_dispatcher && m_console)
        m_dispatcher->post(std::make_unique<OfflineModelConsoleHandler>(*m_console, text.toUtf8().toStdString()));
}

void ModelThreadObject::OnConnectionChange(QString ipaddress, bool connected)
{
    if (!connected)
        receiveDatabase(ipaddress.toStdString());
}

bool ModelThreadObject::receiveDatabase(const std::string& ipAddress)
{
    PresetsDatabaseTransfer transfer(ipAddress, NetworkSettings::consolePort(),
                                     NetworkSettings::consoleUser().toStdString(), storedPassword(),
                                     [this](float progress) { emit syncProgess(progress); });
    return transfer.receive(getModelPaths().presetsDatabase);
}

bool ModelThreadObject::sendDatabase(const std::string& ipAddress)
{
    PresetsDatabaseTransfer transfer(ipAddress, NetworkSettings::consolePort(),
                                     NetworkSettings::consoleUser().toStdString(), storedPassword(),
                                     [this](float progress) { emit syncProgess(progress); });
    return transfer.send(getModelPaths().presetsDatabase);
}

void ModelThreadObject::onReceiveDB(QString ipAddress)
{
    reportTransfer(receiveDatabase(ipAddress.toStdString()),
                   QStringLiteral("Failed to transfer settings to Virtual MORAVEX"));
}

void ModelThreadObject::onSendDB(QString ipAddress)
{
    reportTransfer(sendDatabase(ipAddress.toStdString()),
                   QStringLiteral("Failed to transfer settings from Virtual MORAVEX"));
}

void ModelThreadObject::reportTransfer(bool succeeded, const QString& failure)
{
    if (succeeded) {
        emit syncProgess(100.0f);
        qDebug() << "Database sync succeeded.";
        emit syncFinished();
        return;
    }
    qDebug() << "Database sync failed.";
    emit syncError(failure);
}

void ModelThreadObject::onUpdateHarwareVersionInPresetsDB(QString strHardwareVersion)
{
    writeHardwareVersion(getModelPaths().presetsDatabase, strHardwareVersion);
}

bool ModelThreadObject::writeHardwareVersion(const std::string& databasePath, const QString& hardwareVersion)
{
    // Opening makes the file; an empty one would later pass for the user's.
    std::error_code missing;
    if (!std::filesystem::exists(databasePath, missing))
        return false;
    SQLiteKeyedTable table(databasePath, "Presets", "NameID");
    if (!table.open())
        return false;
    bool written = false;
    if (table.tableExists()) {
        Json::Value document;
        document["globals"]["Settings"] = Json::Value(Json::objectValue);
        if (table.loadRecord(document)) {
            const Json::Value stored = document;
            Json::Value& node = objectMember(objectMember(document["globals"], "Settings"), "Node");
            objectMember(node, ".rootSVs")["HardwareVersion"] = hardwareVersion.toStdString();
            // Every start names the type: a commit (and its sync to disk) only when it changes.
            written = document == stored || table.storeRecord(document);
        }
    }
    table.close();
    return written;
}
