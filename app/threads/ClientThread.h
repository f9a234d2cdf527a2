#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QThread>

#include <chrono>
#include <optional>

// A thread the client starts (the console link's socket thread, the FTP and
// tuning-file manager threads, the download threads, the offline processor's
// model thread). Every one that exists is stopped and joined before the
// process's statics are destroyed: at the end of main, and from exit() on
// whatever thread calls it (Qt's on a lost display among them). Started with
// startUnlessEnding, it does not start again once that stop has begun, so
// nothing runs beside the statics' destructors.
class ClientThread : public QThread
{
    Q_OBJECT

public:
    // What the stop of every thread together may take, besides the budgets
    // of their own (setStopBudget).
    static constexpr std::chrono::milliseconds StopLimit{5000};

    explicit ClientThread(QObject* parent = nullptr);
    ~ClientThread() override;

    // Starts the thread unless the client's threads are being stopped; whether it runs.
    bool startUnlessEnding(Priority priority = InheritPriority);

    // Ends the event loop of every client thread and waits for it, the newest
    // first (a thread's helpers before it), by the exit's deadline. The
    // calling thread cannot wait for itself and is left alone. No client
    // thread starts afterwards. A thread not ended by the deadline is logged
    // with what is lost with it. Whether every other one has ended.
    static bool stopAll(std::chrono::milliseconds limit = StopLimit);
    // The exit as a whole has one deadline, however many of its steps wait:
    // the first call (here or through stopAll) sets it, limit and the budgets
    // of the threads' own from then; later calls get the same.
    static QDeadlineTimer exitDeadline(std::chrono::milliseconds limit = StopLimit);
    // exit() runs stopAll; when a thread does not end in time the process ends
    // at once with status 1 and runs no destructor. An exit() on the thread
    // that called this (main's, which Qt's exit on a lost display runs on) runs
    // it before any static destructor; an exit() on another thread runs it
    // among the statics' destructors, before those of the statics made before
    // the call: main calls it first and again once start-up is through. Not
    // from a thread that ends before the process: its end would run the stop.
    static void stopAtExit();
    // Client threads running now.
    static int running();
    // An exit() on the thread that armed the stop, while status is set (the
    // application's event loop runs), ends the process with it once every
    // thread has ended in time, as a close of the window does: the display's
    // loss, on which Qt calls exit(1), stores everything and says so.
    static void setEndStatusForExit(std::optional<int> status);

protected:
    // Time the thread may take to end on top of StopLimit (the offline
    // processor's store of its state), and what is lost when it does not end
    // in time. Set before the thread starts.
    void setStopBudget(std::chrono::milliseconds budget, const QString& lostWithoutEnd);

private:
    struct Entry;
    struct Registry;
    struct StopOnThisThreadsExit;
    static Registry& registry();

    Entry* m_entry;
};
