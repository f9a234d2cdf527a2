#pragma once

#include "addresses/InternalAddress.h"
#include "common/WaitingRequests.h"
#include "objects/Node.h"

#include <json/json.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Kst {
class Console;
class Device;
class GlobalAddress;
class OutputCause;
class OxaObject;
} // namespace Kst

// The node's JSON-RPC processor: runs one command at a time, keeps later
// requests waiting in turns by connection (WaitingRequests), runs an unfinished
// command again on every tick and answers requests that carry an id. Requests from a console are answered
// on that console; the others are answered in the configuration object's
// Result SV. One registry serves the whole process; every entry point holds
// its recursive mutex, so a handler may submit requests (they are queued).
// A request runs as its sender: the user of the console it came from, the
// requester given with it, or the internal requester; the handler receives
// that requester and acts through it.
class MoravexCommand final : public Kst::Node::JsonRPCProcessor
{
public:
    // What a handler answers.
    enum Status
    {
        Complete = 0,
        Error = 1, // the handler's result is the reply's error
        InProgress = 2, // run again at the next tick
        RunAgain = 3 // run again at once
    };

    // (console or null, the sender's requester, the request's params array,
    // the command's state kept between runs, the result to fill) -> Status.
    typedef std::function<int(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                              Json::Value& state, Json::Value& result)>
        Handler;

    // The way back to the console a request came from. A channel keeps the
    // console's connection alive while a command holds it.
    class ConsoleChannel
    {
    public:
        virtual ~ConsoleChannel() = default;
        virtual Kst::Console* console() = 0;
        // One reply line, with its line end.
        virtual void send(const std::string& line) = 0;
        // False once the connection has ended: its waiting requests are dropped.
        virtual bool isOpen() { return true; }
        // Stands for the connection in the queue's count: the same for every channel
        // of one connection and, while this channel lives, that of no other connection.
        virtual const void* connection() = 0;
        // One of the process's own clients (the application's link or presets connection
        // to its offline processor): its waiting requests take turns with all the peers'
        // (WaitingRequests), so they are answered within seconds whatever peers queued.
        virtual bool isOwnProcess() { return false; }
        // What the connection's lines and requests made that its subscribers (or it)
        // have not been sent yet; none for a console without a connection. The output
        // of the connection's commands counts there, and while it is over
        // Kst::ConsoleManager::MakerWaitsAtBytes none of its waiting requests starts.
        virtual Kst::OutputCause* cause() { return nullptr; }
    };
    // The channel of a console, or none when no console server holds it (its
    // request is then answered like one without a console).
    typedef std::function<std::shared_ptr<ConsoleChannel>(const Kst::Console& console)> ConsoleResolver;
    // Whether a reply written into Result now fits the output of every connection (the
    // console server's room); a reply that does not waits for it.
    typedef std::function<bool()> OutputRoom;

    // A connection's requests (a console's lines and its writes to Command) wait behind
    // the current command within WaitingRequests' bounds; one refused, or pushed out to
    // make room, is answered with an error that names the bound. Consoles no server
    // holds (datagrams') share one connection's turn and bounds. The model's own
    // requests always wait, in a turn of their own, which takes turns with the peers' as
    // the process's own connections do. A waiting request of a connection is
    // held as the text it came as, so what it takes is what the bytes count.
    // The longest countdown of "Ticking", in ticks: 10 s at the node's 50 ms tick, so
    // the requests behind it wait no longer. It also ends when its connection does.
    static constexpr int MaxTickingCount = 200;
    // The longest reply Result takes: with its notification's path it fits the output
    // a subscriber's connection may hold and the line the client's link takes, with
    // room for what the subscriber has not read yet. A longer reply is replaced by an
    // error that gives its size.
    static constexpr std::size_t MaxResultBytes = 12 * 1024 * 1024;

    static MoravexCommand& instance();
    // Frees the registry; the next instance() builds a new one.
    static void destroyInstance();

    ~MoravexCommand();

    // The owner tags the method so that it can take its methods out again.
    void registerMethod(const std::string& name, const Handler& handler, const void* owner = nullptr);
    // Removes every method of the owner; a command of one of them that is
    // current is dropped without a reply, queued ones then find no method.
    void unregisterMethods(const void* owner);
    bool hasMethod(const std::string& name);
    // The registry when one exists, else null (never makes one).
    static MoravexCommand* existingInstance();
    void setDevice(Kst::Device* device);
    // Installed by the console server; none means no console is reachable.
    void setConsoleResolver(const ConsoleResolver& resolver);
    // Installed by the console server; none means there is always room.
    void setOutputRoom(const OutputRoom& room);
    // Other byte bounds than WaitingRequests::BytesPerConnection and BytesInAll.
    void setPendingByteBounds(std::size_t perConnection, std::size_t inAll);

    // Without a requester the request runs as the internal requester.
    void execute(Kst::Console* console, const Json::Value& request);
    void execute(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& request);
    // A request line; text that does not parse as JSON is answered at once with an
    // error (its id null), wherever the request would have been answered.
    void process(Kst::Console* console, const std::string& text);
    void process(Kst::Console* console, const Kst::GlobalAddress& requester, const std::string& text);
    // A console's line runs as the console's user.
    void process(Kst::Console& console, const Kst::OxaString& request) override;
    // True when no command runs and none waits.
    bool isIdle();
    // Requests waiting behind the current command, and the bytes of the connections' ones.
    std::size_t pendingCount();
    std::size_t pendingBytes();
    // Runs the request at once when the registry is idle; otherwise answers
    // it with the error "busy" without queuing it. False when it did not run.
    bool executeNow(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& request);
    void tick(Kst::ULong elapsedMs) override;
    // No command is running or waiting.
    bool isIdle() const { return !m_current && m_waiting.empty(); }
    // A handler is running now (on any thread); read without the mutex, so
    // that a thread that cannot wait for the registry may ask.
    bool isRunningHandler() const;
    // Progress (0..1) of the command being run.
    void setProgress(float fraction);
    // For a handler about to answer Complete: its result already written as
    // compact JSON text, which the reply carries as it stands in place of the
    // handler's result value (taken over, so a large one is not copied).
    void setWrittenResult(std::string text);

    // Shutdown of the model: drops the current and the queued commands, runs
    // the request to its end at once, then forgets the device, so no handler
    // of a torn-down model runs afterwards.
    void shutdownWith(const Json::Value& request);

private:
    struct Command : WaitingRequests::Entry
    {
        // Where the reply goes; none: into Result.
        std::shared_ptr<ConsoleChannel> channel;
        // The connection that sent it, as a line or as a write into Command. Held, so
        // that its share of the queue never passes to a later connection; none when
        // no console server holds the console.
        std::shared_ptr<ConsoleChannel> origin;
        // Came through a console: the queue's bounds apply.
        bool fromPeer = false;
        // A peer's request while it waits: the text it came as (the request stays null
        // until it runs).
        std::string text;
        // Rights go by user id, so the sender's user is all that is kept.
        Kst::InternalAddress requester;
        Json::Value request;
        Json::Value state;
        // The result of a run that asked to run again at once, handed to the next run.
        Json::Value carriedResult;
    };
    struct Method
    {
        Handler handler;
        const void* owner;
        // Its command ends, unanswered, once the connection that sent it has.
        bool endsWithConnection = false;
    };
    typedef std::shared_ptr<Command> CommandPtr;
    // What sending a reply did.
    enum class Delivery
    {
        Whole,
        // Over MaxResultBytes: an error went in its place.
        Replaced,
        // Waits for room in the connections' output (m_held).
        Held
    };
    // What ends a command once its held reply is out.
    enum class Ending
    {
        None,
        Complete,
        Error
    };
    // A reply into Result that waits for room, and what comes after it.
    struct HeldReply
    {
        CommandPtr command;
        std::string text;
        bool whole = true;
        Ending ending = Ending::None;
        std::string name;
    };
    MoravexCommand();

    // text: the request as it came, when it came as text.
    void submit(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& request,
                const std::string* text = nullptr);
    CommandPtr makeCommand(Kst::Console* console, const Kst::GlobalAddress& requester);
    void run(CommandPtr command);
    // Queues the command behind the current one, or answers it with the bound it breaks;
    // answers those it pushed out too.
    void enqueue(const CommandPtr& command, const std::string* text);
    // The turn the command waits in, and whether that is of the process's own tier.
    static const void* turnOf(const Command& command);
    static bool isOwnTurn(const Command& command);
    // The next waiting command by turns, passing over paced connections, or none.
    CommandPtr takeNextPending();
    void clearPending();
    // Drops the waiting requests whose connection has ended; once per tick, so a
    // refusal costs no look at the whole queue.
    void dropClosed();
    // The method the current command names, or end(); m_current is set.
    std::map<std::string, Method>::iterator currentMethod();
    // Ends a current command that ends with its connection when that has ended.
    void endAbandoned();
    // Counts freed request bytes; past a bound the heap's free pages go back.
    void freed(std::size_t bytes);
    // One run of a current command; true when it asks to be run again at once.
    bool runOnce(const CommandPtr& command, bool isNew);
    void fail(const CommandPtr& command, Kst::OxaObject* config, const std::string& name, const Json::Value& error);
    void complete(Kst::OxaObject* config, const std::string& name, bool whole);
    // Sends the held reply once there is room (or its connection has ended) and ends
    // its command as its run asked; false while it still waits.
    bool releaseHeld();
    // {"error":error,"id":id,"result":null}
    static Json::Value errorReply(const Json::Value& id, const Json::Value& error);
    // Answers with errorReply when the request has an id; a request without one hears
    // nothing. mayHold: a reply into Result may wait for room.
    Delivery answerError(const CommandPtr& command, Kst::OxaObject* config, const Json::Value& id,
                         const Json::Value& error, bool mayHold = false);
    // A written result takes the place of the reply's null "result". mayHold: a reply
    // into Result waits in m_held while the connections' output has no room for it.
    Delivery sendReply(const CommandPtr& command, Kst::OxaObject* config, const Json::Value& reply,
                       std::string* writtenResult = nullptr, bool mayHold = false);
    // The configuration object, or null while the design has none.
    Kst::OxaObject* findConfigObject();

    int listRegisteredMethods(Json::Value& result);
    int countDown(const Json::Value& params, Json::Value& state, Json::Value& result);

    std::map<std::string, Method> m_methods;
    // Turns by ConsoleChannel::connection(); a waiting command holds its origin, so no
    // turn stands for two connections.
    WaitingRequests m_waiting;
    std::size_t m_freedSinceReturn = 0;
    CommandPtr m_current;
    std::unique_ptr<HeldReply> m_held;
    // Set while shutting down: nothing waits for room then.
    bool m_holdNothing = false;
    Kst::Device* m_device = nullptr;
    ConsoleResolver m_resolver;
    OutputRoom m_room;
    std::atomic<int> m_handlersRunning{0};
    std::string m_writtenResult;
};

void quotesToBackquotes(std::string& text);
void backquotesToQuotes(std::string& text);
// Clears the value, then parses; false (and the value null) when the text is
// not valid JSON or nests too deeply, so nothing half-read is ever used.
bool parseJsonText(const std::string& text, Json::Value& value, bool backquotes);
// Compact form, no spaces and no line end. With back quotes for quotes, a
// back quote inside a string is written as \u0060, so the text reads back whole.
void writeJsonText(const Json::Value& value, std::string& text, bool backquotes);
// The "Config" object of the device's node VD; std::runtime_error "device is
// NULL" without a device, the object model's error without such an object.
Kst::OxaObject* getConfigObject(Kst::Device* device);
