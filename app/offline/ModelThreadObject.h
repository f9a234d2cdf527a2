#pragma once

#include "threads/ClientThread.h"

#include <QString>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class DeviceTimer;
class OfflineModelConsole;
class OfflineModelDispatcher;

// The thread that hosts the offline processor: the object lives in the thread
// it manages, so its slots run there. When the thread starts the model's
// classes and definitions are registered; on request it starts a complete
// model (dispatcher, I/O service with a thread of its own, the device with its
// console server on 127.0.0.1 at the console port of the settings, a 50 ms
// device tick) and stops it again, storing its state. Every piece of model
// work runs on this thread: each post to the dispatcher wakes it through
// PostDispatcher, and each wake-up runs one work item. When the thread ends a
// running model is stopped first; so is it when the process exits without
// ending the thread (the display server gone, an exit() on any thread).
class ModelThreadObject : public ClientThread
{
    Q_OBJECT
public:
    explicit ModelThreadObject(QObject* parent = nullptr);
    ~ModelThreadObject() override;

    // The offline model's presets database: "Settings" / "Node" / ".rootSVs" /
    // "HardwareVersion" of its row "globals" becomes the text, every other
    // member staying; the row is made when absent. A database without the
    // presets table is left alone. Whether it was written.
    static bool writeHardwareVersion(const std::string& databasePath, const QString& hardwareVersion);

    // The processor's presets database into the offline model's, and back
    // (PresetsDatabaseTransfer), on the console port with the stored
    // password; progress as syncProgess. Whether it worked.
    bool receiveDatabase(const std::string& ipAddress);
    bool sendDatabase(const std::string& ipAddress);

    // A start or stop request made by the main view, counted on the view's
    // thread as it is made. A start with a later request already made says
    // nothing when it is through: its model is stopped or replaced at once,
    // and a link sent to it would lose it again.
    void noteModelRequest() { ++m_requestsPending; }

    // What a failed start tells the user: a full disk first, else the cause
    // the model gave (its design or definitions, the port).
    static QString startFailureText(const QString& cause);

signals:
    void LineReceived(QString line);
    void PostDispatcher();
    void offlineModelStarted();
    void offlinedModelStopped();
    // The model could not start, with its cause; the thread goes on.
    void offlineModelFailed(QString reason);
    void syncProgess(float progress);
    void syncFinished();
    void syncError(QString errorString);

public slots:
    // A line for the thread's own console; its reply comes back as LineReceived.
    void SendLine(QString text);
    void RunDispatcher();
    // Start or Stop without telling.
    void EnableOfflineModel(bool enable);
    // A lost connection downloads that processor's presets database, untold.
    void OnConnectionChange(QString ipaddress, bool connected);
    void onUpdateHarwareVersionInPresetsDB(QString strHardwareVersion);
    void onStartOfflineModel();
    void onStopOfflineModel();
    void onThreadStarted();
    void onThreadFinished();
    void onReceiveDB(QString ipAddress);
    void onSendDB(QString ipAddress);

private:
    // Whether a model runs afterwards; a running one is stopped first.
    bool startModel();
    void stopModel();
    // The process exits while the model runs: the thread ends as on the
    // application's own shutdown, storing the model's state. Whether it ended
    // by the exit's deadline.
    bool stopForExit();
    void reportTransfer(bool succeeded, const QString& failure);

    boost::asio::io_context m_io;
    std::unique_ptr<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> m_work;
    std::unique_ptr<std::thread> m_ioThread;
    std::unique_ptr<OfflineModelDispatcher> m_dispatcher;
    std::unique_ptr<OfflineModelConsole> m_console;
    std::unique_ptr<DeviceTimer> m_timer;
    // Takes one noted request off the count (a request made without a note takes none).
    void takeModelRequest();

    std::atomic<int> m_requestsPending{0};
    std::atomic<Qt::HANDLE> m_threadId{nullptr};
};
