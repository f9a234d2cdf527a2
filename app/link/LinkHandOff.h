#pragma once

#include "link/LinkReport.h"

#include <QHash>
#include <QMutex>

#include <list>

// What the socket thread hands the GUI thread: the link's reports in the order
// they came, taken all at once per pass of the GUI thread's event loop, so the
// GUI thread's event queue holds one wake-up from the link however much the
// console sends. Of the reports with one key, at most the first since the
// last take and the newest wait: a newer one replaces the newest pending one
// and moves to where it came (a report that keeps no first, a configuration
// document, leaves only the newest). So what is taken is the reports as they
// came less superseded ones, the change from what was taken before still seen
// and the last of every key last. The reader stops reading while the pending
// reports reach the bounds; the taker tells it to go on. Thread-safe.
class LinkHandOff
{
public:
    LinkHandOff(int maxReports, qint64 maxBytes);

    // Whether the taker is to be woken: true once per take (nothing was waiting to be taken).
    bool put(LinkReport report);
    // The reader reads no more lines until the taker has taken.
    bool full() const;
    // Every pending report, in order; the next put wakes the taker again.
    // wasFull: the reports had reached the bounds (the reader may have stopped).
    std::list<LinkReport> take(bool* wasFull = nullptr);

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
    std::list<LinkReport> m_reports;
    struct Keyed
    {
        std::list<LinkReport>::iterator first;
        // The newest after the first; the first itself while there is no other.
        std::list<LinkReport>::iterator newest;
        // The newest's (LinkReport::bytes).
        qint64 newestBytes = 0;
    };
    QHash<LinkReport::Key, Keyed> m_keyed;
    qint64 m_bytes = 0;
    bool m_wakePending = false;
    bool m_reachedBounds = false;
    int m_mostPending = 0;
    qint64 m_replaced = 0;
};
