/*
 * Queues reports in a list under one mutex, with a hash from each key to the list positions of its
 * first and newest report, so a superseded one is erased without a search. put appends, then drops
 * the key's previous newest; take empties list, hash and byte count together, as the hash's
 * iterators go with the list.
 */
#include "link/LinkHandOff.h"

#include <QMutexLocker>

#include <algorithm>
#include <utility>

LinkHandOff::LinkHandOff(int maxReports, qint64 maxBytes)
    : m_maxReports(std::max(1, maxReports))
    , m_maxBytes(std::max<qint64>(1, maxBytes))
{
}

bool LinkHandOff::put(LinkReport report)
{
    // Counted and keyed before the lock: a long list is summed outside it.
    const qint64 bytes = report.bytes();
    const bool keyed = report.hasKey();
    const bool keepsFirst = report.keepsFirst();
    LinkReport::Key key;
    if (keyed)
        key = report.key();
    QMutexLocker lock(&m_mutex);
    m_bytes += bytes;
    m_reports.push_back(std::move(report));
    const auto added = std::prev(m_reports.end());
    if (keyed) {
        const auto found = m_keyed.find(key);
        if (found == m_keyed.end()) {
            m_keyed.insert(key, {added, added, bytes});
        } else {
            // The first stays while there is a newer one beside it.
            if (found->newest != found->first || !keepsFirst) {
                // Of records 1, 2 and 3 with one key, 3 removes 2 and 1 stays. Of two documents
                // the second removes the first, so first must move to the new entry before the
                // erase leaves it dangling.
                m_bytes -= found->newestBytes;
                if (found->first == found->newest)
                    found->first = added;
                m_reports.erase(found->newest);
                ++m_replaced;
            }
            found->newest = added;
            found->newestBytes = bytes;
        }
    }
    m_mostPending = std::max(m_mostPending, static_cast<int>(m_reports.size()));
    // Kept until the next take, because a smaller replacement can bring m_bytes back under its
    // bound after the reader has already seen full().
    if (fullLocked())
        m_reachedBounds = true;
    return !std::exchange(m_wakePending, true);
}

bool LinkHandOff::full() const
{
    QMutexLocker lock(&m_mutex);
    return fullLocked();
}

bool LinkHandOff::fullLocked() const
{
    return static_cast<int>(m_reports.size()) >= m_maxReports || m_bytes >= m_maxBytes;
}

std::list<LinkReport> LinkHandOff::take(bool* wasFull)
{
    std::list<LinkReport> reports;
    bool reached = false;
    {
        QMutexLocker lock(&m_mutex);
        // Swapping takes constant time, so put is not held up by a long list.
        reports.swap(m_reports);
        m_keyed.clear();
        m_bytes = 0;
        m_wakePending = false;
        reached = std::exchange(m_reachedBounds, false);
    }
    if (wasFull)
        *wasFull = reached;
    return reports;
}

int LinkHandOff::pending() const
{
    QMutexLocker lock(&m_mutex);
    return static_cast<int>(m_reports.size());
}

qint64 LinkHandOff::pendingBytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_bytes;
}

int LinkHandOff::mostPending() const
{
    QMutexLocker lock(&m_mutex);
    return m_mostPending;
}

qint64 LinkHandOff::replaced() const
{
    QMutexLocker lock(&m_mutex);
    return m_replaced;
}
