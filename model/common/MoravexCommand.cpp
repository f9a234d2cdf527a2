#include "common/MoravexCommand.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "common/ChildObject.h"
#include "common/JsonRead.h"
#include "console/Console.h"
#include "console/ConsoleAddress.h"
#include "console/ConsoleManager.h"
#include "console/OutputCause.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "platform/FreeMemory.h"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// SVs of the configuration object that the registry writes.
const Kst::UWord StatusSvId = 104;
const Kst::UWord ProgressSvId = 105;
const Kst::UWord ResultSvId = 106;

// Re-runs allowed to a command that must end at shutdown.
const int ShutdownRunLimit = 1000;

// A Result notification carries its path and quotes besides the reply, and the reply
// twice in the form of all texts (display and raw).
static_assert(2 * MoravexCommand::MaxResultBytes + 1024 <= Kst::ConsoleManager::ResultRoomBytes,
              "a Result in every form fits the room a subscriber's connection keeps");

// Request bytes freed, by runs or drops, after which the heap's free pages go back.
const std::size_t ReturnAfterBytes = 4 * 1024 * 1024;

// Both are made once and never destroyed: objects that unregister from the
// registry may be torn down by the process's exit, after any static of this
// file would be, and a model thread may still hold the mutex then.
std::recursive_mutex& registryMutex()
{
    static std::recursive_mutex* const mutex = new std::recursive_mutex();
    return *mutex;
}

std::unique_ptr<MoravexCommand>& registry()
{
    static std::unique_ptr<MoravexCommand>* const instance = new std::unique_ptr<MoravexCommand>();
    return *instance;
}

// Counts a handler's run while it lasts, however it ends.
class HandlerRun
{
public:
    explicit HandlerRun(std::atomic<int>& count)
        : m_count(count)
    {
        ++m_count;
    }
    ~HandlerRun() { --m_count; }
    HandlerRun(const HandlerRun&) = delete;
    HandlerRun& operator=(const HandlerRun&) = delete;

private:
    std::atomic<int>& m_count;
};

void writeStatus(Kst::OxaObject* config, const std::string& text)
{
    if (config)
        config->setSvValue<Kst::OxaString>(StatusSvId, Kst::OxaString(text), Kst::InternalAddress());
}

void writeProgress(Kst::OxaObject* config, float fraction)
{
    if (config)
        config->setSvValue<float>(ProgressSvId, fraction, Kst::InternalAddress());
}

void replaceAll(std::string& text, char from, char to)
{
    std::replace(text.begin(), text.end(), from, to);
}

// Compact JSON text with back quotes for quotes. Back quotes stand only inside
// strings there; escaped, they survive the turn of the quotes into back quotes
// and back.
void toBackquoteForm(std::string& text)
{
    // Most replies hold no back quote: then the quotes change in place.
    if (text.find('`') == std::string::npos) {
        std::replace(text.begin(), text.end(), '"', '`');
        return;
    }
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '`')
            escaped += "\\u0060";
        else
            escaped += c == '"' ? '`' : c;
    }
    text.swap(escaped);
}

} // namespace

void quotesToBackquotes(std::string& text)
{
    replaceAll(text, '"', '`');
}

void backquotesToQuotes(std::string& text)
{
    replaceAll(text, '`', '"');
}

bool parseJsonText(const std::string& text, Json::Value& value, bool backquotes)
{
    value = Json::Value();
    std::string source = text;
    if (backquotes)
        backquotesToQuotes(source);
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        if (reader->parse(source.data(), source.data() + source.size(), &value, &errors))
            return true;
    } catch (const std::exception&) {
        // The reader throws on nesting deeper than its limit.
    }
    value = Json::Value();
    return false;
}

void writeJsonText(const Json::Value& value, std::string& text, bool backquotes)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["commentStyle"] = "None";
    text = Json::writeString(builder, value);
    if (backquotes)
        toBackquoteForm(text);
}

Kst::OxaObject* getConfigObject(Kst::Device* device)
{
    if (!device)
        throw std::runtime_error("device is NULL");
    return &findChildObject(*device->getNode().getNodeVD(), "Config");
}

MoravexCommand& MoravexCommand::instance()
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    if (!registry())
        registry().reset(new MoravexCommand());
    return *registry();
}

void MoravexCommand::destroyInstance()
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    registry().reset();
}

MoravexCommand* MoravexCommand::existingInstance()
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    return registry().get();
}

constexpr std::size_t MoravexCommand::MaxResultBytes;

MoravexCommand::MoravexCommand()
{
    registerMethod("ListRegisteredMethods",
                   [this](Kst::Console*, const Kst::GlobalAddress&, const Json::Value&, Json::Value&,
                          Json::Value& result) { return listRegisteredMethods(result); });
    registerMethod("Test",
                   [](Kst::Console*, const Kst::GlobalAddress&, const Json::Value&, Json::Value&, Json::Value& result) {
                       result = "TEST";
                       return static_cast<int>(Complete);
                   });
    registerMethod("Ticking",
                   [this](Kst::Console*, const Kst::GlobalAddress&, const Json::Value& params, Json::Value& state,
                          Json::Value& result) { return countDown(params, state, result); });
    m_methods["Ticking"].endsWithConnection = true;
}

MoravexCommand::~MoravexCommand() = default;

void MoravexCommand::registerMethod(const std::string& name, const Handler& handler, const void* owner)
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    m_methods[name] = Method{handler, owner};
}

bool MoravexCommand::hasMethod(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    return m_methods.count(name) != 0;
}

void MoravexCommand::unregisterMethods(const void* owner)
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    if (!owner)
        return;
    if (m_current) {
        const auto found = currentMethod();
        if (found != m_methods.end() && found->second.owner == owner) {
            m_current.reset();
            m_held.reset();
        }
    }
    for (auto method = m_methods.begin(); method != m_methods.end();) {
        if (method->second.owner == owner)
            method = m_methods.erase(method);
        else
            ++method;
    }
}

void MoravexCommand::setDevice(Kst::Device* device)
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    m_device = device;
}

void MoravexCommand::setConsoleResolver(const ConsoleResolver& resolver)
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    m_resolver = resolver;
}

void MoravexCommand::setOutputRoom(const OutputRoom& room)
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    m_room = room;
}

void MoravexCommand::setPendingByteBounds(std::size_t perConnection, std::size_t inAll)
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    m_waiting.setByteBounds(perConnection, inAll);
}

void MoravexCommand::execute(Kst::Console* console, const Json::Value& request)
{
    execute(console, Kst::InternalAddress(), request);
}

void MoravexCommand::execute(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& request)
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    submit(console, requester, request);
}

void MoravexCommand::process(Kst::Console* console, const std::string& text)
{
    process(console, Kst::InternalAddress(), text);
}

void MoravexCommand::process(Kst::Console* console, const Kst::GlobalAddress& requester, const std::string& text)
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    Json::Value request;
    if (parseJsonText(text, request, false)) {
        submit(console, requester, request, &text);
        return;
    }
    // Its id cannot be known: the sender hears of it at once, by a reply without one.
    const CommandPtr command = makeCommand(console, requester);
    sendReply(command, findConfigObject(), errorReply(Json::Value(), "request is not valid JSON"));
}

void MoravexCommand::process(Kst::Console& console, const Kst::OxaString& request)
{
    process(&console, console.getAddress(), static_cast<const std::string&>(request));
}

bool MoravexCommand::isIdle()
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    return !m_current && m_waiting.empty();
}

std::size_t MoravexCommand::pendingCount()
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    return m_waiting.count();
}

std::size_t MoravexCommand::pendingBytes()
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    return m_waiting.bytes();
}

bool MoravexCommand::executeNow(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& request)
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    if (isIdle()) {
        submit(console, requester, request);
        return true;
    }
    const CommandPtr command = std::make_shared<Command>();
    if (console && m_resolver)
        command->channel = m_resolver(*console);
    answerError(command, findConfigObject(), JsonRead::field(request, "id"), "busy");
    return false;
}

bool MoravexCommand::isRunningHandler() const
{
    return m_handlersRunning > 0;
}

void MoravexCommand::tick(Kst::ULong)
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    dropClosed();
    // A reply waiting for room holds its command, and the queue behind it.
    if (m_held) {
        releaseHeld();
        return;
    }
    endAbandoned();
    CommandPtr command = m_current;
    if (!command) {
        command = takeNextPending();
        if (!command)
            return;
    }
    try {
        run(command);
    } catch (const std::exception& error) {
        std::cout << "err " << error.what() << std::endl;
    } catch (...) {
        // A registered handler is anyone's code: whatever it throws stays in
        // the registry, so the model's tick runs on.
    }
}

void MoravexCommand::setProgress(float fraction)
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    if (m_device)
        writeProgress(findConfigObject(), fraction);
}

void MoravexCommand::setWrittenResult(std::string text)
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    m_writtenResult = std::move(text);
}

void MoravexCommand::shutdownWith(const Json::Value& request)
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    m_current.reset();
    m_held.reset();
    clearPending();
    m_holdNothing = true;
    const CommandPtr command = std::make_shared<Command>();
    command->request = request;
    try {
        for (int runs = 0; runs < ShutdownRunLimit && (runs == 0 || m_current == command); ++runs)
            run(command);
    } catch (const std::exception& error) {
        std::cout << "err " << error.what() << std::endl;
    } catch (...) {
        // A registered handler is anyone's code: the shutdown goes on whatever it throws.
    }
    m_holdNothing = false;
    m_current.reset();
    m_held.reset();
    clearPending();
    m_device = nullptr;
}

MoravexCommand::CommandPtr MoravexCommand::makeCommand(Kst::Console* console, const Kst::GlobalAddress& requester)
{
    const CommandPtr command = std::make_shared<Command>();
    if (console && m_resolver)
        command->channel = m_resolver(*console);
    command->requester = Kst::InternalAddress(requester.getUserId());
    // A console's line, or its write into Command (answered in Result): either way
    // the console's share, and dropped when its connection ends.
    const auto* address = dynamic_cast<const Kst::ConsoleAddress*>(&requester);
    command->origin = command->channel;
    if (!command->origin && address && address->getConsole() && m_resolver)
        command->origin = m_resolver(*address->getConsole());
    command->fromPeer = command->origin || address;
    return command;
}

void MoravexCommand::submit(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& request,
                            const std::string* text)
{
    const CommandPtr command = makeCommand(console, requester);
    command->request = request;
    // While others wait it takes its turn behind them, even between ticks, so no
    // connection's request slips in ahead of theirs; the tick starts the next.
    if (m_current || !m_waiting.empty()) {
        enqueue(command, text);
        return;
    }
    m_waiting.startedAtOnce(turnOf(*command), isOwnTurn(*command));
    try {
        run(command);
    } catch (...) {
        // A registered handler is anyone's code: whatever it throws, the
        // command stays as the run left it and the submitter hears nothing.
    }
}

void MoravexCommand::run(CommandPtr command)
{
    // Whatever the command makes, its reply and its notifications, counts as made by
    // the connection that sent it.
    const Kst::OutputCause::Scope scope(command->origin ? command->origin->cause() : nullptr);
    for (;;) {
        bool isNew = false;
        if (!m_current) {
            m_current = command;
            isNew = true;
        } else if (m_current != command) {
            enqueue(command, nullptr);
            return;
        }
        if (!runOnce(command, isNew))
            return;
    }
}

void MoravexCommand::enqueue(const CommandPtr& command, const std::string* text)
{
    if (!command->fromPeer) {
        m_waiting.addOwn(command);
        return;
    }
    if (text)
        command->text = *text;
    else
        writeJsonText(command->request, command->text, false);
    const WaitingRequests::Admission admission =
        m_waiting.add(command, turnOf(*command), command->text.size(), isOwnTurn(*command));
    // It waits as text: the parsed request may take many times its bytes.
    if (admission.waits)
        command->request = Json::Value();
    std::size_t bytes = 0;
    for (const WaitingRequests::Refusal& refusal : admission.refused) {
        Command& refused = static_cast<Command&>(*refusal.entry);
        // The answer counts as made by the connection it goes to.
        const Kst::OutputCause::Scope scope(refused.origin ? refused.origin->cause() : nullptr);
        // One pushed out waited as text: its id is read back from it.
        if (refused.request.isNull() && !refused.text.empty()) {
            parseJsonText(refused.text, refused.request, false);
            bytes += refused.text.size();
        }
        std::string().swap(refused.text);
        answerError(std::static_pointer_cast<Command>(refusal.entry), findConfigObject(),
                    JsonRead::field(refused.request, "id"), refusal.reason);
        refused.request = Json::Value();
    }
    freed(bytes);
}

const void* MoravexCommand::turnOf(const Command& command)
{
    if (!command.fromPeer)
        return WaitingRequests::modelTurn();
    // Connections without one (datagrams) share one turn.
    return command.origin ? command.origin->connection() : WaitingRequests::datagramTurn();
}

bool MoravexCommand::isOwnTurn(const Command& command)
{
    return !command.fromPeer || (command.origin && command.origin->isOwnProcess());
}

MoravexCommand::CommandPtr MoravexCommand::takeNextPending()
{
    // A connection whose earlier output still waits to be sent starts nothing new; its
    // requests keep their order, the others' go first.
    // The wish to wake marks it as waited for, as its connection's lines do.
    const auto paced = [](const WaitingRequests::Entry& entry) {
        const Command& command = static_cast<const Command&>(entry);
        Kst::OutputCause* cause = command.origin ? command.origin->cause() : nullptr;
        return cause && !cause->wakeBelow(Kst::ConsoleManager::MakerWaitsAtBytes);
    };
    const CommandPtr command = std::static_pointer_cast<Command>(m_waiting.takeNext(paced));
    if (!command)
        return nullptr;
    const std::size_t bytes = command->text.size();
    if (!command->text.empty()) {
        parseJsonText(command->text, command->request, false);
        std::string().swap(command->text);
    }
    freed(bytes);
    return command;
}

void MoravexCommand::clearPending()
{
    freed(m_waiting.clear());
}

void MoravexCommand::dropClosed()
{
    freed(m_waiting.dropIf([](const WaitingRequests::Entry& entry) {
        const Command& command = static_cast<const Command&>(entry);
        return command.origin && !command.origin->isOpen();
    }));
}

void MoravexCommand::freed(std::size_t bytes)
{
    m_freedSinceReturn += bytes;
    if (m_freedSinceReturn < ReturnAfterBytes)
        return;
    m_freedSinceReturn = 0;
    Kst::FreeMemory::returnSoonAnywhere();
}

std::map<std::string, MoravexCommand::Method>::iterator MoravexCommand::currentMethod()
{
    const Json::Value& method = JsonRead::field(m_current->request, "method");
    return method.isString() ? m_methods.find(method.asString()) : m_methods.end();
}

void MoravexCommand::endAbandoned()
{
    if (!m_current || !m_current->origin || m_current->origin->isOpen())
        return;
    const auto found = currentMethod();
    if (found == m_methods.end() || !found->second.endsWithConnection)
        return;
    writeStatus(findConfigObject(), found->first + ":Error");
    m_current.reset();
}

bool MoravexCommand::runOnce(const CommandPtr& command, bool isNew)
{
    Kst::OxaObject* config = findConfigObject();
    const Json::Value& request = command->request;
    if (!request.isObject()) {
        m_current.reset();
        return false;
    }
    Json::Value reply(Json::objectValue);
    reply["result"] = Json::Value();
    reply["error"] = Json::Value();
    reply["id"] = request.get("id", Json::Value());

    const Json::Value& method = request["method"];
    const Json::Value& params = request["params"];
    if (!params.isArray()) {
        const std::string name = method.isString() ? method.asString() : "InvalidCommand";
        fail(command, config, name, name + " has invalid or missing 'params' array");
        return false;
    }
    if (!method.isString()) {
        fail(command, config, std::string(), Json::Value());
        return false;
    }
    const std::string name = method.asString();
    if (isNew) {
        writeProgress(config, 0.0f);
        writeStatus(config, name + ":InProgress");
    }
    const auto found = m_methods.find(name);
    if (found == m_methods.end()) {
        fail(command, config, "InvalidCommand", name + " is not a valid command");
        return false;
    }

    Kst::Console* console = command->channel ? command->channel->console() : nullptr;
    Json::Value result;
    result.swap(command->carriedResult);
    m_writtenResult.clear();
    int status = Error;
    try {
        const HandlerRun running(m_handlersRunning);
        status = found->second.handler(console, command->requester, params, command->state, result);
    } catch (const std::exception& error) {
        fail(command, config, name, error.what());
        return false;
    } catch (...) {
        // A registered handler is anyone's code: anything it throws fails the command.
        fail(command, config, name, Json::Value());
        return false;
    }
    if (status == Error) {
        fail(command, config, name, result);
        return false;
    }
    std::string writtenResult;
    if (status == Complete)
        writtenResult.swap(m_writtenResult);
    const bool written = !writtenResult.empty();
    if (status == RunAgain)
        command->carriedResult = result;
    Delivery delivery = Delivery::Whole;
    if (!JsonRead::field(reply, "id").isNull() && (status == Complete || !result.isNull())) {
        if (status == InProgress || status == RunAgain)
            reply["done"] = false;
        if (!written)
            reply["result"] = result;
        delivery = sendReply(command, config, reply, written ? &writtenResult : nullptr, true);
    }
    if (delivery == Delivery::Held) {
        // The command ends, or runs again, once its reply is out.
        m_held->ending = status == Complete ? Ending::Complete : Ending::None;
        m_held->name = name;
        return false;
    }
    if (status == Complete)
        complete(config, name, delivery == Delivery::Whole);
    return status == RunAgain;
}

void MoravexCommand::complete(Kst::OxaObject* config, const std::string& name, bool whole)
{
    writeProgress(config, 1.0f);
    writeStatus(config, name + (whole ? ":Complete" : ":Error"));
    m_current.reset();
}

bool MoravexCommand::releaseHeld()
{
    HeldReply& held = *m_held;
    // Nobody waits for the reply of a connection that has ended.
    const bool abandoned = held.command->origin && !held.command->origin->isOpen();
    if (!abandoned && m_room && !m_room())
        return false;
    const std::unique_ptr<HeldReply> taken = std::move(m_held);
    Kst::OxaObject* config = findConfigObject();
    if (!abandoned && config)
        config->setSvValue<Kst::OxaString>(ResultSvId, Kst::OxaString(taken->text), Kst::InternalAddress());
    if (m_current != taken->command)
        return true;
    if (taken->ending == Ending::Complete) {
        complete(config, taken->name, taken->whole);
    } else if (taken->ending == Ending::Error) {
        writeStatus(config, taken->name + ":Error");
        m_current.reset();
    }
    return true;
}

void MoravexCommand::fail(const CommandPtr& command, Kst::OxaObject* config, const std::string& name,
                          const Json::Value& error)
{
    if (answerError(command, config, JsonRead::field(command->request, "id"), error, true) == Delivery::Held) {
        m_held->ending = Ending::Error;
        m_held->name = name;
        return;
    }
    writeStatus(config, name + ":Error");
    m_current.reset();
}

Json::Value MoravexCommand::errorReply(const Json::Value& id, const Json::Value& error)
{
    Json::Value reply(Json::objectValue);
    reply["result"] = Json::Value();
    reply["error"] = error;
    reply["id"] = id;
    return reply;
}

MoravexCommand::Delivery MoravexCommand::answerError(const CommandPtr& command, Kst::OxaObject* config,
                                                     const Json::Value& id, const Json::Value& error, bool mayHold)
{
    if (id.isNull())
        return Delivery::Whole;
    return sendReply(command, config, errorReply(id, error), nullptr, mayHold);
}

MoravexCommand::Delivery MoravexCommand::sendReply(const CommandPtr& command, Kst::OxaObject* config,
                                                   const Json::Value& reply, std::string* writtenResult, bool mayHold)
{
    if (!command->channel && !config)
        return Delivery::Whole;
    const bool backquotes = !command->channel;
    std::string text;
    writeJsonText(reply, text, backquotes);
    if (writtenResult) {
        // "result" is the reply's last member, so its null ends the text. The
        // reply is put together in the written result's own buffer.
        std::string& whole = *writtenResult;
        if (backquotes)
            toBackquoteForm(whole);
        text.resize(text.size() - std::char_traits<char>::length("null}"));
        whole.reserve(text.size() + whole.size() + 2);
        whole.insert(0, text);
        whole += '}';
        text.swap(whole);
    }
    if (command->channel) {
        text += '\n';
        command->channel->send(text);
        return Delivery::Whole;
    }
    // Every subscriber of Result gets the reply: one too long for them becomes an error.
    bool whole = true;
    if (text.size() > MaxResultBytes) {
        const std::string tooLong = "reply of " + std::to_string(text.size()) + " bytes is over the "
                                    + std::to_string(MaxResultBytes) + " bytes Result takes";
        Json::Value refused = errorReply(JsonRead::field(reply, "id"), tooLong);
        if (reply.isMember("done"))
            refused["done"] = reply["done"];
        writeJsonText(refused, text, true);
        whole = false;
    }
    // While a connection's output has no room for it, the reply waits (and its command
    // with it) rather than cut that connection off; a small one said at once goes out.
    if (mayHold && !m_holdNothing && m_room && !m_room()) {
        m_held = std::make_unique<HeldReply>();
        m_held->command = command;
        m_held->text.swap(text);
        m_held->whole = whole;
        return Delivery::Held;
    }
    config->setSvValue<Kst::OxaString>(ResultSvId, Kst::OxaString(text), Kst::InternalAddress());
    return whole ? Delivery::Whole : Delivery::Replaced;
}

Kst::OxaObject* MoravexCommand::findConfigObject()
{
    Kst::OxaObject* config = nullptr;
    try {
        config = getConfigObject(m_device);
    } catch (const Kst::KstException&) {
        // A design without a configuration object: nothing to publish in.
    }
    return config;
}

int MoravexCommand::listRegisteredMethods(Json::Value& result)
{
    result = Json::Value(Json::arrayValue);
    for (const auto& method : m_methods)
        result.append(method.first);
    return Complete;
}

int MoravexCommand::countDown(const Json::Value& params, Json::Value& state, Json::Value& result)
{
    if (state.isNull()) {
        if (!params[0].isInt()) {
            result = "param should be an int";
            return Error;
        }
        if (params[0].asInt() > MaxTickingCount) {
            result = "param should be at most " + std::to_string(MaxTickingCount);
            return Error;
        }
        result = "started countdown";
        state = params[0].asInt();
        return InProgress;
    }
    const Json::Int n = state.asInt();
    result = n;
    if (static_cast<Json::Int64>(n) - 1 <= 0)
        return Complete;
    state = n - 1;
    const double count = params[0].asInt();
    setProgress(static_cast<float>(1.0 - (n - 1) / count));
    return InProgress;
}
