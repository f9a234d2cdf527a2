#include "common/MoravexCommand.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "common/ChildObject.h"
#include "common/JsonRead.h"
#include "console/Console.h"
#include "console/ConsoleAddress.h"
#include "console/ConsoleManager.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"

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

// A Result notification carries its path and quotes besides the reply.
static_assert(MoravexCommand::MaxResultBytes + 1024 <= Kst::ConsoleManager::MaxQueuedBytes,
              "a Result fits what a subscriber's connection may hold");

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

constexpr std::size_t MoravexCommand::MaxPendingPerConnection;
constexpr std::size_t MoravexCommand::MaxPending;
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
        const Json::Value& method = JsonRead::field(m_current->request, "method");
        const auto found = method.isString() ? m_methods.find(method.asString()) : m_methods.end();
        if (found != m_methods.end() && found->second.owner == owner)
            m_current.reset();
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
    parseJsonText(text, request, false);
    submit(console, requester, request);
}

void MoravexCommand::process(Kst::Console& console, const Kst::OxaString& request)
{
    process(&console, console.getAddress(), static_cast<const std::string&>(request));
}

bool MoravexCommand::isIdle()
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    return !m_current && m_pending.empty();
}

std::size_t MoravexCommand::pendingCount()
{
    std::lock_guard<std::recursive_mutex> lock(registryMutex());
    return m_pending.size();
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
    CommandPtr command = m_current;
    if (!command) {
        if (m_pending.empty())
            return;
        command = takeFirstPending();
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
    clearPending();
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
    m_current.reset();
    clearPending();
    m_device = nullptr;
}

void MoravexCommand::submit(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& request)
{
    const CommandPtr command = std::make_shared<Command>();
    if (console && m_resolver)
        command->channel = m_resolver(*console);
    command->requester = Kst::InternalAddress(requester.getUserId());
    command->request = request;
    // A console's line, or its write into Command (answered in Result): either way
    // the console's share, and dropped when its connection ends.
    const auto* address = dynamic_cast<const Kst::ConsoleAddress*>(&requester);
    command->origin = command->channel;
    if (!command->origin && address && address->getConsole() && m_resolver)
        command->origin = m_resolver(*address->getConsole());
    command->fromPeer = command->origin || address;
    try {
        run(command);
    } catch (...) {
        // A registered handler is anyone's code: whatever it throws, the
        // command stays as the run left it and the submitter hears nothing.
    }
}

void MoravexCommand::run(CommandPtr command)
{
    for (;;) {
        bool isNew = false;
        if (!m_current) {
            m_current = command;
            isNew = true;
        } else if (m_current != command) {
            enqueue(command);
            return;
        }
        if (!runOnce(command, isNew))
            return;
    }
}

void MoravexCommand::enqueue(const CommandPtr& command)
{
    if (command->fromPeer) {
        const void* const sender = command->origin ? command->origin->connection() : nullptr;
        std::string refusal;
        const auto found = sender ? m_pendingBySender.find(sender) : m_pendingBySender.end();
        if (found != m_pendingBySender.end() && found->second >= MaxPendingPerConnection)
            refusal =
                "busy: at most " + std::to_string(MaxPendingPerConnection) + " requests of one connection may wait";
        else if (m_pending.size() >= MaxPending)
            refusal = "busy: at most " + std::to_string(MaxPending) + " requests may wait";
        if (!refusal.empty()) {
            answerError(command, findConfigObject(), JsonRead::field(command->request, "id"), refusal);
            return;
        }
        if (sender)
            ++m_pendingBySender[sender];
    }
    m_pending.push_back(command);
}

MoravexCommand::CommandPtr MoravexCommand::takeFirstPending()
{
    CommandPtr command = m_pending.front();
    m_pending.pop_front();
    releaseShare(*command);
    return command;
}

void MoravexCommand::releaseShare(const Command& command)
{
    if (!command.origin)
        return;
    const auto found = m_pendingBySender.find(command.origin->connection());
    if (found != m_pendingBySender.end() && --found->second == 0)
        m_pendingBySender.erase(found);
}

void MoravexCommand::clearPending()
{
    m_pending.clear();
    m_pendingBySender.clear();
}

void MoravexCommand::dropClosed()
{
    const auto closed = [](const CommandPtr& command) { return command->origin && !command->origin->isOpen(); };
    if (std::none_of(m_pending.begin(), m_pending.end(), closed))
        return;
    std::deque<CommandPtr> open;
    for (CommandPtr& command : m_pending) {
        if (closed(command))
            releaseShare(*command);
        else
            open.push_back(std::move(command));
    }
    m_pending.swap(open);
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
    bool sent = true;
    if (!JsonRead::field(reply, "id").isNull() && (status == Complete || !result.isNull())) {
        if (status == InProgress || status == RunAgain)
            reply["done"] = false;
        if (!written)
            reply["result"] = result;
        sent = sendReply(command, config, reply, written ? &writtenResult : nullptr);
    }
    if (status == Complete) {
        writeProgress(config, 1.0f);
        writeStatus(config, name + (sent ? ":Complete" : ":Error"));
        m_current.reset();
    }
    return status == RunAgain;
}

void MoravexCommand::fail(const CommandPtr& command, Kst::OxaObject* config, const std::string& name,
                          const Json::Value& error)
{
    answerError(command, config, JsonRead::field(command->request, "id"), error);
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

void MoravexCommand::answerError(const CommandPtr& command, Kst::OxaObject* config, const Json::Value& id,
                                 const Json::Value& error)
{
    if (!id.isNull())
        sendReply(command, config, errorReply(id, error));
}

bool MoravexCommand::sendReply(const CommandPtr& command, Kst::OxaObject* config, const Json::Value& reply,
                               std::string* writtenResult)
{
    if (!command->channel && !config)
        return true;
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
        return true;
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
    config->setSvValue<Kst::OxaString>(ResultSvId, Kst::OxaString(text), Kst::InternalAddress());
    return whole;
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
