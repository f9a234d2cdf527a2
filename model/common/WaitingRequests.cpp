/*
 * Files each request under its turn and hands the turns out in rotation, alternating between two
 * tiers. add and addOwn go through push, which lists a turn new to m_turns in its tier's order.
 * takeNext takes a turn out of that order, remembers it in m_serving and lists it again only at
 * the following call, so a turn with requests stands in one order or is the one being served.
 * m_count and m_bytes cover the connections and m_ownCount the model, so a path that removes
 * requests either calls countOut or, as clear does, resets the totals.
 */
#include "common/WaitingRequests.h"

#include <algorithm>
#include <utility>

namespace {

// Their addresses stand for the turns that are no connection.
const char datagramTurnTag = 0;
const char modelTurnTag = 0;

} // namespace

// Before C++17 a static constexpr member needs a definition outside the class as soon as it is
// odr-used, for example bound to a reference.
constexpr std::size_t WaitingRequests::CountPerConnection;
constexpr std::size_t WaitingRequests::BytesPerConnection;
constexpr std::size_t WaitingRequests::CountInAll;
constexpr std::size_t WaitingRequests::BytesInAll;

const void* WaitingRequests::datagramTurn()
{
    return &datagramTurnTag;
}

const void* WaitingRequests::modelTurn()
{
    return &modelTurnTag;
}

// The new bounds are applied to later additions; requests already waiting are not pushed out here.
void WaitingRequests::setByteBounds(std::size_t perConnection, std::size_t inAll)
{
    m_maxBytesPerConnection = perConnection;
    m_maxBytes = inAll;
}

WaitingRequests::Admission WaitingRequests::add(const EntryPtr& entry, const void* turn, std::size_t bytes,
                                                bool ownProcess)
{
    Admission admission;
    const auto found = m_turns.find(turn);
    const std::size_t heldCount = found == m_turns.end() ? 0 : found->second.waiting.size();
    const std::size_t heldBytes = found == m_turns.end() ? 0 : found->second.bytes;
    std::string refusal;
    // The connection's own bounds come first, so a request that breaks them never costs another
    // turn its place. With 64 requests waiting, the 65th is refused here.
    if (heldCount >= CountPerConnection)
        refusal = countText(true);
    else if (heldBytes + bytes > m_maxBytesPerConnection)
        refusal = bytesText(true);
    else if (!makeRoom(turn, heldCount, heldBytes, bytes, admission.refused))
        refusal = boundInAll(bytes);
    // The newcomer goes behind any requests pushed out for it, so the caller finds them all in one
    // list.
    if (!refusal.empty()) {
        admission.refused.push_back(Refusal{entry, refusal});
        return admission;
    }
    push(entry, turn, bytes, ownProcess);
    m_count += 1;
    m_bytes += bytes;
    admission.waits = true;
    return admission;
}

void WaitingRequests::addOwn(const EntryPtr& entry)
{
    push(entry, modelTurn(), 0, true);
    m_ownCount += 1;
}

void WaitingRequests::startedAtOnce(const void* turn, bool ownProcess)
{
    m_serving = turn;
    m_servedOwn = ownProcess;
}

WaitingRequests::EntryPtr WaitingRequests::takeNext(const std::function<bool(const Entry&)>& heldBack)
{
    // The command of the turn served last has ended: that turn waits behind the others now.
    const auto served = m_serving ? m_turns.find(m_serving) : m_turns.end();
    // With A holding two requests and B one, A's first is taken and the order is B. Here A is put
    // behind B, so B goes next and then A's second. A turn with nothing left is no longer in
    // m_turns and is not listed again.
    if (served != m_turns.end())
        orderOf(served->second.own).push_back(m_serving);
    m_serving = nullptr;
    // The tiers take turns whenever both have a request that may start.
    const bool ownFirst = !m_servedOwn;
    if (EntryPtr entry = takeFrom(ownFirst, heldBack))
        return entry;
    return takeFrom(!ownFirst, heldBack);
}

WaitingRequests::EntryPtr WaitingRequests::takeFrom(bool own, const std::function<bool(const Entry&)>& heldBack)
{
    std::deque<const void*>& order = orderOf(own);
    // A held back first request blocks its whole turn, as later ones of that turn may not overtake
    // it.
    for (auto place = order.begin(); place != order.end(); ++place) {
        const void* const turn = *place;
        Turn& waiting = m_turns.at(turn);
        if (heldBack(*waiting.waiting.front()))
            continue;
        EntryPtr entry = std::move(waiting.waiting.front());
        waiting.waiting.pop_front();
        waiting.bytes -= entry->bytes;
        // The turn leaves the order even if more of its requests wait; takeNext lists it again
        // once this command has ended.
        order.erase(place);
        if (waiting.waiting.empty())
            m_turns.erase(turn);
        countOut(turn, entry->bytes);
        m_serving = turn;
        m_servedOwn = own;
        return entry;
    }
    return nullptr;
}

std::size_t WaitingRequests::dropIf(const std::function<bool(const Entry&)>& drop)
{
    std::size_t freed = 0;
    for (auto turn = m_turns.begin(); turn != m_turns.end();) {
        std::deque<EntryPtr>& waiting = turn->second.waiting;
        // A partition keeps the dropped entries intact at the end, so their sizes can still be
        // read below, and stable keeps the others in their order.
        const auto kept = std::stable_partition(waiting.begin(), waiting.end(),
                                                [&drop](const EntryPtr& entry) { return !drop(*entry); });
        for (auto dropped = kept; dropped != waiting.end(); ++dropped) {
            const std::size_t bytes = (*dropped)->bytes;
            turn->second.bytes -= bytes;
            freed += bytes;
            countOut(turn->first, bytes);
        }
        waiting.erase(kept, waiting.end());
        if (waiting.empty())
            turn = m_turns.erase(turn);
        else
            ++turn;
    }
    // Both orders must lose the turns erased above, since takeFrom looks up each listed turn with
    // at(), which throws for a missing one. m_serving may stay, as its users check for it first.
    for (std::deque<const void*>* order : {&m_ownOrder, &m_peerOrder})
        order->erase(std::remove_if(order->begin(), order->end(),
                                    [this](const void* turn) { return m_turns.count(turn) == 0; }),
                     order->end());
    return freed;
}

std::size_t WaitingRequests::clear()
{
    const std::size_t freed = m_bytes;
    m_turns.clear();
    m_ownOrder.clear();
    m_peerOrder.clear();
    m_serving = nullptr;
    // The process's tier gets the first pick after a clear, as at the start.
    m_servedOwn = false;
    m_count = 0;
    m_bytes = 0;
    m_ownCount = 0;
    return freed;
}

std::string WaitingRequests::boundInAll(std::size_t bytes) const
{
    // Count is full at the bound itself, while bytes may fill theirs exactly.
    if (m_count >= CountInAll)
        return countText(false);
    if (m_bytes + bytes > m_maxBytes)
        return bytesText(false);
    return std::string();
}

bool WaitingRequests::makeRoom(const void* turn, std::size_t heldCount, std::size_t heldBytes, std::size_t bytes,
                               std::vector<Refusal>& refused)
{
    if (boundInAll(bytes).empty())
        return true;
    // Room by count: one request of a turn that holds more than this one would.
    const bool needsCount = m_count >= CountInAll;
    // A turn must hold more than the newcomer's would afterwards: if that one holds 3, only a turn
    // with 5 or more gives way.
    const void* const byCount = needsCount ? largestOther(turn, true, heldCount + 1) : nullptr;
    if (needsCount && !byCount)
        return false;
    // Room by bytes: what the other turns hold above what this one would may go.
    const std::size_t share = heldBytes + bytes;
    std::size_t above = 0;
    for (const auto& other : m_turns) {
        if (other.first != turn && other.first != modelTurn() && other.second.bytes > share)
            above += other.second.bytes - share;
    }
    // With a bound of 100 and 95 held (5, 60 and 30), 10 more bytes for the turn holding 5 make a
    // share of 15. The others are 45 and 15 above it, so 60 could go and only 5 are needed.
    std::size_t needed = m_bytes + bytes > m_maxBytes ? m_bytes + bytes - m_maxBytes : 0;
    if (byCount) {
        // The request that goes for the count goes for the bytes too.
        const Turn& victim = m_turns.at(byCount);
        const std::size_t freed = victim.waiting.back()->bytes;
        const std::size_t excess = victim.bytes > share ? victim.bytes - share : 0;
        needed = needed > freed ? needed - freed : 0;
        // Only the part of the freed bytes that was counted in above comes off: a victim of 60
        // with a share of 15 and a newest request of 50 lowers it by 45.
        above -= std::min(freed, excess);
    }
    // This is decided before the first pushOut, so a newcomer that cannot fit costs nobody a
    // request.
    if (needed > above)
        return false;
    if (byCount)
        pushOut(byCount, countText(false), refused);
    // The largest holder is looked up anew each round, as it may change with each request pushed
    // out.
    while (m_bytes + bytes > m_maxBytes) {
        const void* const victim = largestOther(turn, false, share);
        if (!victim)
            return false;
        pushOut(victim, bytesText(false), refused);
    }
    return true;
}

const void* WaitingRequests::largestOther(const void* turn, bool byCount, std::size_t above) const
{
    const void* largest = nullptr;
    std::size_t most = above;
    const auto consider = [&](const void* other) {
        if (other == turn || other == modelTurn())
            return;
        const Turn& held = m_turns.at(other);
        const std::size_t size = byCount ? held.waiting.size() : held.bytes;
        // A strict comparison leaves out turns at exactly the limit and lets the first of equals
        // win.
        if (size > most) {
            most = size;
            largest = other;
        }
    };
    // In turn order, so that of equal holders the one served soonest gives way.
    for (const std::deque<const void*>* order : {&m_peerOrder, &m_ownOrder}) {
        for (const void* other : *order)
            consider(other);
    }
    // The turn being served stands in neither order, yet may have further requests waiting.
    if (m_serving && m_turns.count(m_serving) != 0)
        consider(m_serving);
    return largest;
}

// The newest request goes, so the turn's older ones keep their places.
void WaitingRequests::pushOut(const void* turn, const std::string& reason, std::vector<Refusal>& refused)
{
    Turn& held = m_turns.at(turn);
    EntryPtr newest = std::move(held.waiting.back());
    held.waiting.pop_back();
    held.bytes -= newest->bytes;
    countOut(turn, newest->bytes);
    // This may erase the turn, so held must not be used from here on.
    forgetIfEmpty(turn);
    refused.push_back(Refusal{std::move(newest), reason});
}

void WaitingRequests::countOut(const void* turn, std::size_t bytes)
{
    // The model's own requests count apart and hold no bytes.
    if (turn == modelTurn()) {
        m_ownCount -= 1;
        return;
    }
    m_count -= 1;
    m_bytes -= bytes;
}

void WaitingRequests::push(const EntryPtr& entry, const void* turn, std::size_t bytes, bool own)
{
    // The size is kept with the entry so that its removal subtracts exactly what was added.
    entry->turn = turn;
    entry->bytes = bytes;
    const auto inserted = m_turns.emplace(turn, Turn());
    Turn& held = inserted.first->second;
    held.waiting.push_back(entry);
    held.bytes += bytes;
    held.own = own;
    // A turn new to the queue waits behind the others; the one served joins them as it ends.
    if (inserted.second && turn != m_serving)
        orderOf(own).push_back(turn);
}

void WaitingRequests::forgetIfEmpty(const void* turn)
{
    const auto found = m_turns.find(turn);
    if (found == m_turns.end() || !found->second.waiting.empty())
        return;
    // The tier has to be read before the turn is erased.
    std::deque<const void*>& order = orderOf(found->second.own);
    m_turns.erase(found);
    order.erase(std::remove(order.begin(), order.end(), turn), order.end());
}

std::string WaitingRequests::countText(bool perConnection) const
{
    if (perConnection)
        return "busy: at most " + std::to_string(CountPerConnection) + " requests of one connection may wait";
    return "busy: at most " + std::to_string(CountInAll) + " requests may wait";
}

std::string WaitingRequests::bytesText(bool perConnection) const
{
    if (perConnection)
        return "busy: at most " + std::to_string(m_maxBytesPerConnection)
               + " bytes of requests of one connection may wait";
    return "busy: at most " + std::to_string(m_maxBytes) + " bytes of requests may wait";
}
