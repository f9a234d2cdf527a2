#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The JSON-RPC requests that wait while a command runs, served in turns: each
// connection has a turn of its own, consoles that no server holds (datagrams') share
// one, and the model's own requests share another. A turn is one command, from its
// start to its end. The turns come in two tiers: the process's own clients and the
// model's own requests, and the peers. After a peer's command a waiting turn of the
// process goes next, after one of the process's a waiting peer's, so neither tier holds
// up the other for more than one command at a time. Within a tier the next command comes
// from the turn that has waited longest, and the turn just served goes behind those that
// waited meanwhile. So a peer's request waits for one command at most of each other
// connection, however many that one has waiting, and a request of the process's own for
// the command running and its own tier's turns ahead of it, each with one peer's command.
// Each turn keeps its requests in their order.
//
// The connections' requests are bounded, by count and by bytes, per connection and in
// all; the model's own always wait. When the bound in all is met, the newest requests
// of the connection that holds the most make room, as long as it holds more than the
// newcomer's connection would: a connection that has little waiting still gets a place.
class WaitingRequests
{
public:
    // A request as the queue holds it; the registry's commands derive from it.
    struct Entry
    {
        virtual ~Entry() = default;
        // Kept by the queue while the request waits.
        const void* turn = nullptr;
        std::size_t bytes = 0;
    };
    typedef std::shared_ptr<Entry> EntryPtr;

    // A request sent away unserved, and the bound it met.
    struct Refusal
    {
        EntryPtr entry;
        std::string reason;
    };
    // What became of a connection's request: it waits, or it is among the refused. Either
    // way requests that waited may have been pushed out to make room for it.
    struct Admission
    {
        bool waits = false;
        std::vector<Refusal> refused;
    };

    // Requests one connection may have waiting, by count and by bytes.
    static constexpr std::size_t CountPerConnection = 64;
    static constexpr std::size_t BytesPerConnection = 8 * 1024 * 1024;
    // Requests all connections may have waiting together, by count and by bytes.
    static constexpr std::size_t CountInAll = 1024;
    static constexpr std::size_t BytesInAll = 64 * 1024 * 1024;

    // The turn shared by the consoles no server holds.
    static const void* datagramTurn();
    // The turn of the model's own requests.
    static const void* modelTurn();

    // Other byte bounds than BytesPerConnection and BytesInAll.
    void setByteBounds(std::size_t perConnection, std::size_t inAll);

    // A connection's request (turn: the connection, or datagramTurn()) of the given size;
    // ownProcess: the connection is one of the process's own clients.
    Admission add(const EntryPtr& entry, const void* turn, std::size_t bytes, bool ownProcess = false);
    // One of the model's own requests: it always waits.
    void addOwn(const EntryPtr& entry);
    // A request of this turn started at once, with nothing waiting: that was its turn.
    void startedAtOnce(const void* turn, bool ownProcess = false);
    // The first request of the turn that has waited longest, passing over turns whose
    // first request is held back (those keep their place); none when nothing may start.
    // Call it only when no command runs: the turn of the last one started ends here.
    EntryPtr takeNext(const std::function<bool(const Entry&)>& heldBack);
    // Drops the waiting requests that match; the connections' bytes they held.
    std::size_t dropIf(const std::function<bool(const Entry&)>& drop);
    // Drops everything; the connections' bytes it held.
    std::size_t clear();

    bool empty() const { return m_turns.empty(); }
    // Every waiting request, the model's own among them.
    std::size_t count() const { return m_count + m_ownCount; }
    // The bytes of the connections' waiting requests.
    std::size_t bytes() const { return m_bytes; }

private:
    struct Turn
    {
        std::deque<EntryPtr> waiting;
        std::size_t bytes = 0;
        // Of the process's tier.
        bool own = false;
    };
    // The bound in all that the request breaks, or empty.
    std::string boundInAll(std::size_t bytes) const;
    // Pushes out requests of turns that hold more than the newcomer's would (its turn
    // holds heldCount requests of heldBytes), until it fits in all; false, with nothing
    // pushed out, when it cannot.
    bool makeRoom(const void* turn, std::size_t heldCount, std::size_t heldBytes, std::size_t bytes,
                  std::vector<Refusal>& refused);
    // The turn, other than the newcomer's, holding most by count (byCount) or bytes, and
    // holding more than above; null when none does.
    const void* largestOther(const void* turn, bool byCount, std::size_t above) const;
    void pushOut(const void* turn, const std::string& reason, std::vector<Refusal>& refused);
    // A request of the turn left the queue: it no longer counts in the totals.
    void countOut(const void* turn, std::size_t bytes);
    void push(const EntryPtr& entry, const void* turn, std::size_t bytes, bool own);
    // The first request of the tier's turn that has waited longest and is not held back.
    EntryPtr takeFrom(bool own, const std::function<bool(const Entry&)>& heldBack);
    std::deque<const void*>& orderOf(bool own) { return own ? m_ownOrder : m_peerOrder; }
    // Takes the turn out of m_turns and its tier's order once it has nothing waiting.
    void forgetIfEmpty(const void* turn);
    std::string countText(bool perConnection) const;
    std::string bytesText(bool perConnection) const;

    // Only turns that have requests waiting.
    std::unordered_map<const void*, Turn> m_turns;
    // Each tier's waiting turns in the order they get their turn, without the one being
    // served.
    std::deque<const void*> m_ownOrder;
    std::deque<const void*> m_peerOrder;
    // The turn of the command started last; it goes behind the others once it ended.
    const void* m_serving = nullptr;
    // Whether the command started last was of the process's tier.
    bool m_servedOwn = false;
    std::size_t m_count = 0;
    std::size_t m_bytes = 0;
    std::size_t m_ownCount = 0;
    std::size_t m_maxBytesPerConnection = BytesPerConnection;
    std::size_t m_maxBytes = BytesInAll;
};
