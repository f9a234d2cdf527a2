#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;
class ViewLoader;

// SIGTERM and SIGINT (a session logout, Ctrl-C) turned into an ordinary call on
// the thread that made this object: the handler only writes the signal's number
// to a socket pair, and a notifier on the other end runs the action from the
// event loop. The handlers may be installed before the object exists (first
// thing in main): a signal that comes meanwhile waits for the object's event
// loop. After the first signal the default handlers are back, so a second one
// ends the process at once. One object at a time; the previous handlers return
// when it is destroyed.
class ShutdownSignals : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void(int signalNumber)>;

    // Installs the handlers when catchSignals has not.
    explicit ShutdownSignals(Action action, QObject* parent = nullptr);
    ~ShutdownSignals() override;
    ShutdownSignals(const ShutdownSignals&) = delete;
    ShutdownSignals& operator=(const ShutdownSignals&) = delete;

    // Installs the handlers now; the object made later takes what arrived.
    // Async-signal-safe state only, so it may run before anything else.
    static void catchSignals();

    // Closes the main window as the user does (the device is disconnected and
    // the event loop ends). A close the view refuses while busy is not refused
    // here: the process is asked to end and would otherwise be killed later,
    // losing the offline processor's state.
    static void closeMainWindow(ViewLoader& view);

private:
    void onSignalArrived();

    Action m_action;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
