#include "threads/ClientThread.h"

#include <QDebug>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <vector>

// One thread as the registry knows it. Its lock is held while the thread is
// stopped and while the thread object leaves, so a stop never reaches a
// thread object already gone.
struct ClientThread::Entry
{
    std::mutex mutex;
    QThread* thread = nullptr;
    // Set while the thread object is whole, read under the lock.
    QByteArray className;
    std::chrono::milliseconds stopBudget{0};
    QString lostWithoutEnd;
};

// Made once and never destroyed: exit() may stop the threads after any static
// destructor has run.
struct ClientThread::Registry
{
    std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> entries;
    bool stopping = false;
    std::optional<QDeadlineTimer> exitDeadline;
    std::optional<int> endStatus;

    std::vector<std::shared_ptr<Entry>> snapshot()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return entries;
    }
};

ClientThread::Registry& ClientThread::registry()
{
    static Registry* const made = new Registry();
    return *made;
}

ClientThread::ClientThread(QObject* parent)
    : QThread(parent)
{
    auto entry = std::make_shared<Entry>();
    entry->thread = this;
    m_entry = entry.get();
    Registry& threads = registry();
    std::lock_guard<std::mutex> lock(threads.mutex);
    threads.entries.push_back(std::move(entry));
}

ClientThread::~ClientThread()
{
    // A stop under way ends before the entry is let go; the QThread part is still whole.
    std::shared_ptr<Entry> entry;
    {
        Registry& threads = registry();
        std::lock_guard<std::mutex> lock(threads.mutex);
        const auto found = std::find_if(threads.entries.begin(), threads.entries.end(),
                                        [this](const std::shared_ptr<Entry>& e) { return e.get() == m_entry; });
        entry = *found;
        threads.entries.erase(found);
    }
    std::lock_guard<std::mutex> lock(entry->mutex);
    entry->thread = nullptr;
}

bool ClientThread::startUnlessEnding(Priority priority)
{
    Registry& threads = registry();
    // Held while the thread starts, so a stop that begins meanwhile finds it running.
    std::lock_guard<std::mutex> lock(threads.mutex);
    if (threads.stopping) {
        qWarning().noquote() << metaObject()->className() << "not started: the application is ending.";
        return false;
    }
    {
        std::lock_guard<std::mutex> entryLock(m_entry->mutex);
        m_entry->className = metaObject()->className();
    }
    start(priority);
    return true;
}

void ClientThread::setStopBudget(std::chrono::milliseconds budget, const QString& lostWithoutEnd)
{
    std::lock_guard<std::mutex> lock(m_entry->mutex);
    m_entry->stopBudget = budget;
    m_entry->lostWithoutEnd = lostWithoutEnd;
}

QDeadlineTimer ClientThread::exitDeadline(std::chrono::milliseconds limit)
{
    Registry& threads = registry();
    std::chrono::milliseconds total = limit;
    for (const std::shared_ptr<Entry>& entry : threads.snapshot()) {
        std::lock_guard<std::mutex> entryLock(entry->mutex);
        if (entry->thread)
            total += entry->stopBudget;
    }
    std::lock_guard<std::mutex> lock(threads.mutex);
    if (!threads.exitDeadline)
        threads.exitDeadline = QDeadlineTimer(total.count());
    return *threads.exitDeadline;
}

bool ClientThread::stopAll(std::chrono::milliseconds limit)
{
    Registry& threads = registry();
    {
        std::lock_guard<std::mutex> lock(threads.mutex);
        threads.stopping = true;
    }
    const QDeadlineTimer deadline = exitDeadline(limit);
    const std::vector<std::shared_ptr<Entry>> entries = threads.snapshot();
    bool ended = true;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        std::lock_guard<std::mutex> lock((*entry)->mutex);
        QThread* const thread = (*entry)->thread;
        if (!thread || thread == QThread::currentThread())
            continue;
        thread->quit();
        if (thread->wait(deadline))
            continue;
        ended = false;
        const QString lost = (*entry)->lostWithoutEnd;
        qWarning().noquote() << QString::fromLatin1((*entry)->className) + " did not end within the exit's time"
                                    + (lost.isEmpty() ? QString() : ": " + lost);
    }
    return ended;
}

void ClientThread::setEndStatusForExit(std::optional<int> status)
{
    Registry& threads = registry();
    std::lock_guard<std::mutex> lock(threads.mutex);
    threads.endStatus = status;
}

namespace {

// What exit() does with the client's threads.
void stopClientThreadsForExit()
{
    if (ClientThread::stopAll())
        return;
    qWarning() << "The process ends with a thread of the client still running.";
    std::cerr << "The process ends with a thread of the client still running." << std::endl;
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

// Destroyed when its thread calls exit() (or returns from main), before any
// object of static storage: a thread's own objects go first.
struct ClientThread::StopOnThisThreadsExit
{
    ~StopOnThisThreadsExit()
    {
        stopClientThreadsForExit();
        std::optional<int> status;
        {
            Registry& threads = registry();
            std::lock_guard<std::mutex> lock(threads.mutex);
            status = threads.endStatus;
        }
        if (!status)
            return;
        // An exit() from inside the event loop (Qt's, its display gone) would go on to
        // destroy what the loop still holds; with every thread ended and the offline
        // processor stored, the application has ended as a close of its window ends it.
        qDebug() << "The application ends from within its event loop; every thread of the client has ended.";
        std::fflush(nullptr);
        std::_Exit(*status);
    }
};

void ClientThread::stopAtExit()
{
    static thread_local StopOnThisThreadsExit onThisThread;
    (void)onThisThread;
    std::atexit(stopClientThreadsForExit);
}

int ClientThread::running()
{
    int count = 0;
    for (const std::shared_ptr<Entry>& entry : registry().snapshot()) {
        std::lock_guard<std::mutex> lock(entry->mutex);
        if (entry->thread && entry->thread->isRunning())
            ++count;
    }
    return count;
}
