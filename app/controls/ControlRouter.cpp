#include "controls/ControlRouter.h"

#include "controls/Zq8Control.h"
#include "link/TCPAdaptor.h"

#include <QPointer>

#include <algorithm>

namespace {

QPointer<ControlRouter> currentRouter;

} // namespace

ControlRouter::ControlRouter(QObject* link) : QObject(link)
{
    connect(static_cast<TCPAdaptor*>(link), &TCPAdaptor::dataAvailable, this, &ControlRouter::route);
}

ControlRouter* ControlRouter::instance()
{
    TCPAdaptor* link = TCPAdaptor::instance();
    if (!currentRouter || currentRouter->parent() != link)
        currentRouter = new ControlRouter(link);
    return currentRouter;
}

quint64 ControlRouter::nextSerial()
{
    static quint64 serial = 0;
    return ++serial;
}

void ControlRouter::insertInOrder(Controls& controls, Zq8Control* control)
{
    const auto place = std::upper_bound(controls.begin(), controls.end(), control,
                                        [](const Zq8Control* a, const Zq8Control* b) { return a->serial() < b->serial(); });
    controls.insert(place, control);
}

void ControlRouter::add(Zq8Control* control, const QString& poName, const QString& svName)
{
    insertInOrder(m_bound[Key(poName, svName)], control);
    m_removedDuringRoute.removeAll(control);
}

void ControlRouter::remove(Zq8Control* control, const QString& poName, const QString& svName)
{
    const auto found = m_bound.find(Key(poName, svName));
    if (found != m_bound.end()) {
        found->removeOne(control);
        if (found->isEmpty())
            m_bound.erase(found);
    }
    if (m_routing)
        m_removedDuringRoute.append(control);
}

void ControlRouter::addWatcher(Zq8Control* control)
{
    insertInOrder(m_watchers, control);
    m_removedDuringRoute.removeAll(control);
}

void ControlRouter::removeWatcher(Zq8Control* control)
{
    m_watchers.removeOne(control);
    if (m_routing)
        m_removedDuringRoute.append(control);
}

ControlRouter::Controls ControlRouter::receivers(const Key& key) const
{
    const auto found = m_bound.constFind(key);
    if (found == m_bound.cend())
        return m_watchers;
    if (m_watchers.isEmpty())
        return *found;
    Controls merged;
    merged.reserve(found->size() + m_watchers.size());
    std::merge(found->cbegin(), found->cend(), m_watchers.cbegin(), m_watchers.cend(), std::back_inserter(merged),
               [](const Zq8Control* a, const Zq8Control* b) { return a->serial() < b->serial(); });
    return merged;
}

void ControlRouter::route(DataFromDevice data)
{
    // A control's handling may destroy or rebind others (a screen closing):
    // those are skipped from then on.
    const Controls controls = receivers(Key(data.poName, data.svName));
    const bool refusal = data.command == QLatin1String("error");
    ++m_routing;
    for (Zq8Control* control : controls) {
        if (m_removedDuringRoute.contains(control))
            continue;
        // Asked at delivery: an earlier receiver may have changed the answer.
        if (refusal && !control->takesEveryRecord() && !control->takesRefusal())
            continue;
        control->onDataAvailable(data);
    }
    if (--m_routing == 0)
        m_removedDuringRoute.clear();
}
