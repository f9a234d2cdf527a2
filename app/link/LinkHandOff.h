#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>
#include <list>

// What the socket thread hands the GUI thread: the link's reports in the order
// they came, taken all at once per pass of the GUI thread's event loop, so the
// GUI thread's event queue holds one wake-up from the link however much the
// console sends. A report with a key replaces the pending report of the same
// key, and moves to where the newer one came: a newer configuration document
// the older one, a newer value of a state variable the older value. So what is
// taken is always the reports as they came less superseded ones, with the last
// of every key last. The reader stops reading while the pending reports reach
// the bounds; the taker tells it to go on. Thread-safe.
class LinkHandOff
{
public:
    struct Report
    {
        // Empty: never replaced.
        QString key;
        // What it holds, as counted against the byte bound.
        qint64 bytes = 0;
        // Runs on the taker's thread.
        std::function<void()> deliver;
    };

    LinkHandOff(int maxReports, qint64 maxBytes);

    // Whether the taker is to be woken: true once per take (nothing was waiting to be taken).
    bool put(Report report);
    // The reader reads no more lines until the taker has taken.
    bool full() const;
    // Every pending report, in order; the next put wakes the taker again.
    // wasFull: the reports had reached the bounds (the reader may have stopped).
    std::list<Report> take(bool* wasFull = nullptr);

    int pending() const;
    qint64 pendingBytes() const;
    // The most reports that were ever pending at once.
    int mostPending() const;
    // Reports replaced by newer ones of the same key, in all.
    qint64 replaced() const;

private:
    bool fullLocked() const;

    const int m_maxReports;
    const qint64 m_maxBytes;
    mutable QMutex m_mutex;
    std::list<Report> m_reports;
    QHash<QString, std::list<Report>::iterator> m_keyed;
    qint64 m_bytes = 0;
    bool m_wakePending = false;
    bool m_reachedBounds = false;
    int m_mostPending = 0;
    qint64 m_replaced = 0;
};
