/*
 * Matches the link's answers to the controls that asked and spreads its records over the bound
 * controls. A write runs through write, sendRequest and, while that call lasts, noteSent, which
 * queues the writer under its answer key; route later takes the writer from the front of that
 * queue and passes the record on. The lists of controls stay sorted by serial, which the merge in
 * receivers needs. Handlers may bind, remove or destroy controls during route, so it walks a copy
 * and checks the removed list.
 */
#include "controls/ControlRouter.h"

#include "controls/Zq8Control.h"
#include "link/TCPAdaptor.h"

#include <QPointer>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Clears itself when the router is destroyed with its parent link, so instance() then makes a new
// one.
QPointer<ControlRouter> currentRouter;

} // namespace

ControlRouter::ControlRouter(QObject* link) : QObject(link)
{
    // The cast is unchecked: the parent handed in must be a TCPAdaptor, as it is in instance().
    auto* adaptor = static_cast<TCPAdaptor*>(link);
    connect(adaptor, &TCPAdaptor::dataAvailable, this, &ControlRouter::route);
    connect(adaptor, &TCPAdaptor::requestSent, this, &ControlRouter::noteSent);
    connect(adaptor, &TCPAdaptor::disconnected, this, &ControlRouter::loseUnanswered);
    connect(adaptor, &TCPAdaptor::connectionLost, this, &ControlRouter::loseUnanswered);
    connect(adaptor, &TCPAdaptor::oxaNetReady, this, &ControlRouter::loseUnanswered);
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
    // Keeps the list ascending: into serials 2, 5, 9 a control with 7 goes before the 9. A control
    // that binds again therefore returns to its old place, not to the end.
    const auto place = std::upper_bound(controls.begin(), controls.end(), control,
                                        [](const Zq8Control* a, const Zq8Control* b) { return a->serial() < b->serial(); });
    controls.insert(place, control);
}

void ControlRouter::add(Zq8Control* control, const QString& poName, const QString& svName)
{
    insertInOrder(m_bound[Key(poName, svName)], control);
    // A control that left and bound again during one hand-out is no longer skipped in it.
    m_removedDuringRoute.removeAll(control);
}

void ControlRouter::remove(Zq8Control* control, const QString& poName, const QString& svName)
{
    const auto found = m_bound.find(Key(poName, svName));
    if (found != m_bound.end()) {
        found->removeOne(control);
        // An entry is dropped with its last control, so a key found in the table has at least one.
        if (found->isEmpty())
            m_bound.erase(found);
    }
    // Only during a hand-out can a copied list still hold this pointer.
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
    // Both inputs must be sorted by serial: bound 1, 6 and watchers 3 give 1, 3, 6.
    std::merge(found->cbegin(), found->cend(), m_watchers.cbegin(), m_watchers.cend(), std::back_inserter(merged),
               [](const Zq8Control* a, const Zq8Control* b) { return a->serial() < b->serial(); });
    return merged;
}

bool ControlRouter::write(Zq8Control* writer, const DataFromDevice& request)
{
    // Names the owner for noteSent while the request goes out; cleared afterwards, so requests
    // sent by other code are queued without one. This needs requestSent to be raised inside
    // sendRequest.
    m_writer = writer;
    // Reset first, because noteSent leaves it alone when the request will get no answer.
    m_writerAwaits = false;
    TCPAdaptor::instance()->sendRequest(request);
    m_writer = nullptr;
    return m_writerAwaits;
}

ControlRouter::AnswerKey ControlRouter::answerKey(const DataFromDevice& data)
{
    // A request names no value form but the percent one in its path.
    const QString form = data.valueType == QLatin1String("%") ? data.valueType : QString();
    return AnswerKey(data.poName, data.svName, form);
}

void ControlRouter::noteSent(const DataFromDevice& request)
{
    // A "set" without a value, or one that goes to no logged-in console, gets no answer.
    if (request.command != QLatin1String("set") || request.value.isEmpty() || !TCPAdaptor::instance()->isReady())
        return;
    Writers& writers = m_unanswered[answerKey(request)];
    // A null writer is queued too: with other code's write ahead of a control's, the first answer
    // uses up the null entry and the second reaches the control.
    writers.emplace_back(m_writer);
    m_writerAwaits = m_writer != nullptr;
    if (static_cast<int>(writers.size()) > MaxUnansweredWrites) {
        // Copied before the pop destroys the entry. The control is told last, as its reaction may
        // change the map that writers refers into.
        const QPointer<Zq8Control> oldest = writers.front();
        writers.pop_front();
        if (oldest)
            oldest->onWritesLost(1);
    }
}

void ControlRouter::loseUnanswered()
{
    // Summed by control, so one with two writes waiting under one key and one under another hears
    // a single call with 3.
    std::map<Zq8Control*, int> lost;
    for (const auto& binding : m_unanswered) {
        for (const QPointer<Zq8Control>& writer : binding.second) {
            if (writer)
                ++lost[writer.data()];
        }
    }
    m_unanswered.clear();
    // Told after the clearing, so what a control does then starts afresh;
    // a control one of them destroys is told nothing.
    std::vector<std::pair<QPointer<Zq8Control>, int>> told(lost.begin(), lost.end());
    for (const auto& entry : told) {
        if (entry.first)
            entry.first->onWritesLost(entry.second);
    }
}

Zq8Control* ControlRouter::takeAnswered(const DataFromDevice& answer)
{
    const auto found = m_unanswered.find(answerKey(answer));
    if (found == m_unanswered.end())
        return nullptr;
    Zq8Control* writer = found->second.front().data();
    // The place is used up even if its control is gone, which keeps later answers in step. Empty
    // queues are erased, so front() above has an entry to read.
    found->second.pop_front();
    if (found->second.empty())
        m_unanswered.erase(found);
    return writer;
}

void ControlRouter::route(DataFromDevice data)
{
    const bool refusal = data.command == QLatin1String("error");
    QPointer<Zq8Control> answered;
    // Taken before any control runs, so writes sent or lost by a handler cannot change which write
    // this answer belongs to.
    if (refusal || data.command == QLatin1String("setr"))
        answered = takeAnswered(data);
    // A control's handling may destroy or rebind others (a screen closing):
    // those are skipped from then on.
    const Controls controls = receivers(Key(data.poName, data.svName));
    bool answerHandled = false;
    // A depth, not a flag: a handler may cause another route, and the outer one still needs the
    // removed list when the inner one ends.
    ++m_routing;
    for (Zq8Control* control : controls) {
        // Compares addresses only, since the control may already be destroyed; this relies on
        // controls calling remove or removeWatcher before they go.
        if (m_removedDuringRoute.contains(control))
            continue;
        if (control == answered) {
            answerHandled = true;
            control->onWriteAnswered(data);
        } else if (!refusal || control->takesEveryRecord()) {
            control->onDataAvailable(data);
        }
    }
    if (--m_routing == 0)
        m_removedDuringRoute.clear();
    // The writer bound elsewhere since is still told that its write is answered.
    if (answered && !answerHandled)
        answered->onWriteAnswered(data);
}
