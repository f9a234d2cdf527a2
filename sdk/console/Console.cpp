/*
 * Runs a text console over the object tree of one or more devices. processCommand() takes a line,
 * splits it into tokens, executes the command and returns the reply built in m_reply. Commands
 * with a path move m_scope to the target, work on its top element and get the old scope back
 * afterwards; cd keeps the move. Subscriptions, asynchronous gets and locks are owned here and
 * registered with a device, while spontaneous text leaves through a mutex-guarded queue. An open
 * block transfer takes incoming lines ahead of commands, and pause queues them for play.
 */
#include "console/Console.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "console/ConsoleCallback.h"
#include "console/ConsoleLock.h"
#include "console/ConsolePathElement.h"
#include "console/PeerLoginThrottle.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaInterface.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "storage/DataBlock.h"
#include "storage/DataBlockProvider.h"
#include "storage/DataProviderRegistry.h"
#include "users/Session.h"
#include "users/UserTable.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <thread>

namespace Kst {

namespace {

// Text for help() alone: a command runs only if Words has an entry for it.
const char* const HelpLines[] = {
    "exit  : Exit console",
    "ls    : List children. Names and values",
    "lc    : List children. Names only",
    "cd    : Change scope",
    "get   : Get value",
    "set   : Set value",
    "bump  : Bump value",
    "sub   : Subscribe to value",
    "subr  : Subscribe to value with throttling",
    "unsub : Unsubscribe from value",
    "subs  : List all subscriptions",
    "pause : Pause command execution. Validation disabled",
    "play  : Enable command execution. Validation enabled",
    "lock  : Lock an SV",
    "unlock  : Unlock an SV",
    "locks  : Display SV locks",
    "asyncget : asynchronous get",
    "connect : user login",
};

// Copied into m_words by the constructor. An id without a case in execute(), such as that of
// "writer", is answered with just a line end.
const std::pair<const char*, Console::CommandId> Words[] = {
    {"exit", Console::Exit},     {"ls", Console::Ls},           {"lc", Console::Lc},
    {"cd", Console::Cd},         {"get", Console::Get},         {"asyncget", Console::AsyncGet},
    {"set", Console::Set},       {"setr", Console::Setr},       {"bump", Console::Bump},
    {"sub", Console::Sub},       {"subr", Console::Subr},       {"subt", Console::Subt},
    {"subtr", Console::Subtr},   {"unsub", Console::Unsub},     {"unsubr", Console::Unsubr},
    {"subs", Console::Subs},     {"pause", Console::Pause},     {"play", Console::Play},
    {"lock", Console::Lock},     {"unlock", Console::Unlock},   {"locks", Console::Locks},
    {"?", Console::Help},        {"connect", Console::Connect}, {"write", Console::Write},
    {"writer", Console::Writer}, {"read", Console::Read},       {"readr", Console::Readr},
};

// The classes that drive the state machine in tokenize().
enum class ByteClass
{
    Blank,
    LineEnd,
    DoubleQuote,
    SingleQuote,
    Other
};

// Carriage return counts as a blank, so outside quotes a line ending in CR LF gives the same
// tokens as one ending in LF. The argument is unsigned so that bytes above 127 fall into Other and
// do not turn negative.
ByteClass classOf(unsigned char byte)
{
    switch (byte) {
    case ' ':
    case 7:
    case 8:
    case 9:
    case 11:
    case 12:
    case 13:
        return ByteClass::Blank;
    case 10:
        return ByteClass::LineEnd;
    case '"':
        return ByteClass::DoubleQuote;
    case '\'':
        return ByteClass::SingleQuote;
    default:
        return ByteClass::Other;
    }
}

// Makes the node active again after a replay that made it inactive, also
// when a replayed line fails.
class ReactivateGuard
{
public:
    explicit ReactivateGuard(OxaInterface& device)
        : m_device(device)
    {
    }
    ReactivateGuard(const ReactivateGuard&) = delete;
    ReactivateGuard& operator=(const ReactivateGuard&) = delete;
    ~ReactivateGuard()
    {
        // Does nothing unless arm() was called, so a node that was never made inactive is left
        // alone. The internal address is used because the console's own user may have changed
        // through a replayed connect.
        if (m_armed)
            m_device.setActive(true, InternalAddress());
    }
    void arm() { m_armed = true; }

private:
    OxaInterface& m_device;
    bool m_armed = false;
};

// The length of a "write": its leading decimal digits, 0 without any;
// lengths beyond what a block can hold stay beyond it.
ULong64 lengthOf(std::string_view text)
{
    // One more than a ULong can hold. Capping there on each digit keeps length * 10 well inside 64
    // bits, however many digits follow. "12ab" gives 12, and a number too large for a ULong gives
    // this value, which still compares as too long.
    const ULong64 beyond = ULong64(std::numeric_limits<ULong>::max()) + 1;
    ULong64 length = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        length = std::min(length * 10 + ULong64(c - '0'), beyond);
    }
    return length;
}

} // namespace

// Both scope stacks get their root here, before the first command, because the commands use
// m_scope.top() without asking whether the stack is empty. m_deviceNumber must be set by then,
// since pushRoot() uses it.
Console::Console(OxaInterface& device, bool queueOutput)
    : m_device(device)
    , m_deviceNumber(device.getDevice()->getId())
    , m_address(this)
    , m_queueOutput(queueOutput)
{
    m_devices[m_deviceNumber] = &device;
    for (ConsolePathStack* stack : {&m_scope, &m_savedScope}) {
        stack->setConsole(*this);
        pushRoot(*stack);
    }
    for (const auto& word : Words)
        m_words.emplace(word.first, word.second);
}

Console::~Console()
{
    // A block still open is aborted, so a half-written one is not committed. Callbacks are
    // released next, while the console still has its session, and the logout comes last.
    abortTransfer();
    releaseAll();
    if (m_users)
        m_users->logout(m_address.getSession());
}

const std::string& Console::getRootText()
{
    static const std::string text(ConsolePathStack::RootText);
    return text;
}

const std::string& Console::getSeparatorText()
{
    static const std::string text(ConsolePathStack::SeparatorText);
    return text;
}

const std::string& Console::getQuoteText()
{
    static const std::string text("\"");
    return text;
}

// With a table the console starts as user 0, the anonymous user that connect() also falls back to.
// A null table makes connect() refuse logins and checkStorageRights() pass without a check.
void Console::setUserTable(UserTable* table)
{
    m_users = table;
    if (table)
        m_address.getSession().setUserId(0);
}

// Without a throttle, connect() relies on this console's own count of failed logins alone.
void Console::setPeerLogins(std::shared_ptr<PeerLoginThrottle> throttle, std::string peer)
{
    m_peerLogins = std::move(throttle);
    m_peer = std::move(peer);
}

// The kind of root changes, so both stacks are rebuilt from it; the scope held until now is lost.
void Console::setMultiDevice(bool on)
{
    m_multiDevice = on;
    for (ConsolePathStack* stack : {&m_scope, &m_savedScope}) {
        stack->reset();
        pushRoot(*stack);
    }
}

// In multi-device mode paths begin with a device, otherwise directly with the VDs of the console's
// own device. Callers pass a stack that is new or reset and already knows its console.
void Console::pushRoot(ConsolePathStack& stack)
{
    if (m_multiDevice)
        stack.pushDevices();
    else
        stack.pushVds(m_deviceNumber);
}

// Keeps a plain pointer under the device's id. The device must therefore outlive its entry, and a
// second device with the same id replaces the first.
void Console::addDevice(OxaInterface& device)
{
    m_devices[device.getDevice()->getId()] = &device;
}

void Console::removeDevice(OxaInterface& device)
{
    m_devices.erase(device.getDevice()->getId());
}

OxaInterface& Console::getDevice(ULong number) const
{
    // The console's own device is answered from the reference, so it is found even after
    // removeDevice() has erased its map entry.
    if (number == m_deviceNumber)
        return m_device;
    const auto found = m_devices.find(number);
    if (found == m_devices.end())
        throw KstException("Device not found");
    return *found->second;
}

// ---- lines ----

bool Console::isJsonRequest(const std::string& line) const
{
    if (line.empty() || line[0] != '{')
        return false;
    Node& node = m_device.getDevice()->getNode();
    // A line that looks like JSON but finds no processor, or a user without the right, goes on to
    // be read as an ordinary command.
    if (!node.hasJsonRPCProcessor())
        return false;
    try {
        return node.getNodeVD()->hasAccessRights(m_address, OxaObject::RightChangeAttributes);
    } catch (const KstException&) {
        return false;
    }
}

// The reference returned is to m_reply, which the next call clears, so a caller that needs the
// text longer has to copy it. The order of the checks matters: open transfer, JSON, empty line,
// pause, and only then the command.
const std::string& Console::processCommand(const std::string& line)
{
    m_reply.clear();
    // Comes before the reply is shaped in any other way: block data that happens to read like a
    // command must not be run as one.
    if (m_block) {
        continueTransfer(line);
        return m_reply;
    }
    if (isJsonRequest(line)) {
        // The processor answers through output.
        m_device.getDevice()->getNode().processJsonRPC(*this, line);
        return m_reply;
    }
    tokenize(line, m_tokens);
    if (m_tokens.empty()) {
        m_reply = "\n";
        return m_reply;
    }
    const CommandId id = lookup(m_tokens[0]);
    // Lines are queued as typed, unknown words included, and are looked at again only when play()
    // feeds them back. The sender gets an empty reply.
    if (m_paused && id != Play) {
        m_pauseQueue.push_back(line);
        return m_reply;
    }
    Outcome outcome;
    try {
        outcome = execute(id);
    } catch (...) {
        // Failures that are not the SDK's are the host's, but the scope is the console's.
        if (m_scopeSaved)
            restoreScope();
        throw;
    }
    if (m_scopeSaved)
        restoreScope();
    // Line adds the closing line end, Raw leaves the text as it is (the "bye" of exit), and Silent
    // drops whatever was written to the reply.
    if (outcome == Outcome::Line)
        m_reply += '\n';
    else if (outcome == Outcome::Silent)
        m_reply.clear();
    return m_reply;
}

Console::CommandId Console::lookup(const ConsoleToken& word) const
{
    const auto found = m_words.find(word.view());
    return found == m_words.end() ? NoCommand : found->second;
}

// Chooses the error form in execute(). The words write and read are not here, so their storage
// failures reach the user as text.
bool Console::takesPath(CommandId id)
{
    switch (id) {
    case Ls:
    case Lc:
    case Cd:
    case Get:
    case AsyncGet:
    case Set:
    case Bump:
    case Sub:
    case Subt:
    case Unsub:
    case Lock:
    case Unlock:
        return true;
    default:
        return false;
    }
}

Console::Outcome Console::execute(CommandId id)
{
    try {
        switch (id) {
        case Exit:
            m_running = false;
            // Subscriptions and locks end with the command itself instead of waiting for the
            // destructor.
            releaseAll();
            m_reply = "bye";
            return Outcome::Raw;
        case Ls:
        case Lc:
            return list(id);
        case Cd:
            return changeDirectory();
        case Get:
            return get(false);
        case AsyncGet:
            return get(true);
        case Set:
        case Bump:
            return change(id);
        case Setr:
            return acknowledge();
        case Sub:
            return subscribe(false);
        case Subt:
            return subscribe(true);
        case Unsub:
            return unsubscribe();
        case Subs:
            return listSubscriptions();
        case Pause:
            return pause();
        case Play:
            return play();
        case Lock:
            return lock();
        case Unlock:
            return unlock();
        case Locks:
            return listLocks();
        case Help:
            return help();
        case Connect:
            return connect();
        case Write:
            return write();
        case Read:
            return read();
        default:
            // Reply words and unknown words start nothing.
            return Outcome::Line;
        }
    } catch (const KstException& failure) {
        // The assignment drops any part of the reply built before the failure. A failed "get abc"
        // thus answers error "abc", while a command outside takesPath() shows the failure's own
        // text.
        m_reply = "error ";
        if (!takesPath(id)) {
            m_reply += failure.what();
        } else if (m_tokens.size() > 1) {
            // The path as typed; the failure's own text stays inside.
            m_reply += getQuoteText();
            m_reply += m_tokens[1].view();
            m_reply += getQuoteText();
        }
        return Outcome::Line;
    }
}

// ---- commands ----

void Console::applyPath(const ConsoleToken& path)
{
    // Saving comes first, because changeScope() may throw after some segments have already moved
    // m_scope; processCommand() then restores the copy. The path text is taken from the resulting
    // scope, so replies carry the resolved path and not the typed one.
    saveScope();
    changeScope(path);
    m_scope.getPathText(m_pathText);
}

void Console::appendQuotedPath()
{
    m_reply += ' ';
    m_reply += getQuoteText();
    m_reply += m_pathText;
    m_reply += getQuoteText();
}

// Needs m_scope still at the target and m_pathText filled, so it must follow applyPath() within
// the same command.
void Console::appendValue(const std::string& formatText)
{
    m_reply += ' ';
    m_scope.top().get(m_pathText, false, m_reply, formatText);
}

// A missing token gives an empty text. The reference is to m_formatText and changes with the next
// call.
const std::string& Console::optionalToken(std::size_t index)
{
    if (index < m_tokens.size())
        m_tokens[index].copyTo(m_formatText);
    else
        m_formatText.clear();
    return m_formatText;
}

Console::Outcome Console::list(CommandId id)
{
    if (m_tokens.size() > 1)
        applyPath(m_tokens[1]);
    else
        m_scope.getPathText(m_pathText);
    m_names.clear();
    m_values.clear();
    // The two lists run in parallel: entry i of one belongs to entry i of the other, so an element
    // has to add to both.
    m_scope.top().list(m_names, m_values);
    const bool withValues = id == Ls;
    m_reply = withValues ? "ls" : "lc";
    appendQuotedPath();
    m_reply += '\n';
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        // The parent entry is shown by ls and skipped by lc.
        if (!withValues && m_names[i] == "..")
            continue;
        m_reply += '\t';
        m_reply += m_names[i];
        if (withValues) {
            m_reply += " : ";
            m_reply += m_values[i];
        }
        m_reply += '\n';
    }
    // The number of entries is not announced, so this closing word tells the reader where the list
    // ends.
    m_reply += withValues ? "endls" : "endlc";
    return Outcome::Line;
}

Console::Outcome Console::changeDirectory()
{
    if (m_tokens.size() < 2)
        return Outcome::Line;
    // Calls changeScope() directly and not applyPath(): with no saved scope, processCommand() has
    // nothing to restore and the move stays.
    changeScope(m_tokens[1]);
    m_scope.getPathText(m_pathText);
    m_reply = "cd";
    appendQuotedPath();
    return Outcome::Line;
}

Console::Outcome Console::get(bool async)
{
    if (m_tokens.size() < 2)
        return Outcome::Line;
    applyPath(m_tokens[1]);
    const std::string& formatText = optionalToken(2);
    if (async) {
        // The flag leaves a later answer to the element. Silent then clears anything it put into
        // m_reply.
        m_scope.top().get(m_pathText, true, m_reply, formatText);
        return Outcome::Silent;
    }
    m_reply = "get";
    appendQuotedPath();
    appendValue(formatText);
    return Outcome::Line;
}

Console::Outcome Console::change(CommandId id)
{
    if (m_tokens.size() < 3)
        return Outcome::Line;
    applyPath(m_tokens[1]);
    m_tokens[2].copyTo(m_valueText);
    ConsolePathElement& target = m_scope.top();
    const bool setting = id == Set;
    // The element's return value decides whether the reply also carries a value.
    const bool echo = setting ? target.set(m_valueText) : target.bump(m_valueText);
    m_reply = setting ? "setr" : "bumpr";
    appendQuotedPath();
    // Read back from the target, so the reply shows the value as it stands after the change and
    // not the text that was typed.
    if (echo)
        appendValue(std::string());
    return Outcome::Line;
}

Console::Outcome Console::acknowledge()
{
    // Takes exactly the word and a path; with a further token nothing is acknowledged.
    if (m_tokens.size() != 2)
        return Outcome::Line;
    applyPath(m_tokens[1]);
    m_scope.top().acknowledge(m_pathText);
    return Outcome::Silent;
}

Console::Outcome Console::subscribe(bool throttled)
{
    if (m_tokens.size() < 2)
        return Outcome::Line;
    applyPath(m_tokens[1]);
    const std::string& formatText = optionalToken(2);
    // Subscribing comes before the reply is built, so a failure leaves just the error line. The
    // value appended below gives the subscriber a starting point for the changes that follow.
    m_scope.top().subscribe(m_pathText, throttled, formatText);
    m_reply = throttled ? "subtr" : "subr";
    appendQuotedPath();
    appendValue(formatText);
    return Outcome::Line;
}

Console::Outcome Console::unsubscribe()
{
    if (m_tokens.size() < 2)
        return Outcome::Line;
    applyPath(m_tokens[1]);
    m_scope.top().unsubscribe(m_pathText);
    m_reply = "unsubr";
    appendQuotedPath();
    return Outcome::Line;
}

Console::Outcome Console::pause()
{
    m_paused = true;
    m_reply = "paused";
    return Outcome::Line;
}

Console::Outcome Console::play()
{
    // Cleared before the replay, or processCommand() would queue the same lines again.
    m_paused = false;
    // Collected apart from m_reply, which is cleared for each replayed line.
    std::string replies;
    {
        // While the node is inactive its objects do not react to the
        // replayed changes; only a user who may change the node gets that.
        ReactivateGuard reactivate(m_device);
        // The guard is armed only once the node has really become inactive. A user who is refused
        // still gets his lines replayed, with the node active.
        try {
            m_device.setActive(false, m_address);
            reactivate.arm();
        } catch (const KstException&) {
        }
        // Swapped out before the loop: a replayed pause makes the remaining lines go into the now
        // empty m_pauseQueue, and not into the container being walked.
        std::deque<std::string> lines;
        lines.swap(m_pauseQueue);
        for (const std::string& line : lines)
            replies += processCommand(line);
    }
    // The block above has ended, so a node made inactive for the replay is active again before the
    // replies are handed over.
    m_reply = replies;
    return Outcome::Line;
}

Console::Outcome Console::lock()
{
    if (m_tokens.size() < 2)
        return Outcome::Line;
    applyPath(m_tokens[1]);
    // A path this console already holds is refused before the element is asked, so one path never
    // gets a second lock here.
    const bool taken = !hasLock(m_pathText) && m_scope.top().lock(m_pathText);
    m_reply = taken ? "lock " : "error lock ";
    m_reply += m_pathText;
    return Outcome::Line;
}

Console::Outcome Console::unlock()
{
    if (m_tokens.size() < 2)
        return Outcome::Line;
    applyPath(m_tokens[1]);
    m_scope.top().unlock(m_pathText);
    m_reply = "unlock";
    appendQuotedPath();
    return Outcome::Line;
}

Console::Outcome Console::help()
{
    for (const char* line : HelpLines) {
        m_reply += '\t';
        m_reply += line;
        m_reply += '\n';
    }
    m_reply += "end?";
    return Outcome::Line;
}

Console::Outcome Console::connect()
{
    // The word itself, the user name and the password.
    if (m_tokens.size() != 3) {
        m_reply = "error user name and password required";
        return Outcome::Line;
    }
    if (!m_users) {
        m_reply = "error security is not enabled";
        return Outcome::Line;
    }
    // No unbounded password guessing on one console, nor by one peer over many.
    PeerLoginThrottle::Turn turn;
    if (m_peerLogins) {
        using Standing = PeerLoginThrottle::Standing;
        // Failures counted against the peer, or a console without a connection, make the standing
        // Failed. Otherwise an earlier connect on this console gives NotFailed, and none gives
        // FirstLogin. m_loginSeen is set only after this, so the first attempt is still seen as
        // the first.
        const Standing standing = m_peerFailures > 0 || isConnectionless() ? Standing::Failed
                                  : m_loginSeen                            ? Standing::NotFailed
                                                                           : Standing::FirstLogin;
        turn = m_peerLogins->take(m_peer, standing);
    }
    m_loginSeen = true;
    // Repeated failures on this console ask for a delay of their own. The longer of the two waits
    // applies, not their sum.
    if (m_failedLogins >= LoginAttemptsBeforeDelay)
        turn.wait = std::max(turn.wait, std::chrono::milliseconds(LoginDelay));
    if (turn.wait.count() > 0)
        delayLogin(turn.wait);
    const OxaString name(m_tokens[1].view());
    const OxaString password(m_tokens[2].view());
    // The old session ends before the new login is tried, so a failed connect leaves the console
    // anonymous and not as the previous user.
    m_users->logout(m_address.getSession());
    m_address.setSession(Session(0));
    // When the throttle refuses the turn, the password is not checked at all. The user id stays 0,
    // and the failure reply below gets LoginNotTried added.
    if (turn.tried) {
        try {
            m_address.setSession(Session(*m_users, name, password));
        } catch (const UserNotFoundException&) {
            // An unknown user stays anonymous, as a wrong password does.
        }
    }
    if (m_address.getUserId() == 0) {
        ++m_failedLogins;
        if (m_peerLogins && turn.tried) {
            const std::uint64_t count = m_peerLogins->failed(m_peer);
            // m_peerFailures belongs to the count value last returned for the peer, and a
            // different value starts it afresh. With m_peerCount 4 and 2 failures, a returned 4
            // makes it 3, while a returned 5 makes it 1.
            if (count != m_peerCount)
                m_peerFailures = 0;
            m_peerCount = count;
            ++m_peerFailures;
        }
        m_reply = "error could not connect as ";
        m_reply += name;
        if (!turn.tried)
            m_reply += LoginNotTried;
        return Outcome::Line;
    }
    m_failedLogins = 0;
    // Needs the count and this console's failures under it, so the reset has to come after the
    // call.
    if (m_peerLogins)
        m_peerLogins->succeeded(m_peer, m_peerCount, m_peerFailures);
    m_peerFailures = 0;
    m_reply = "connect logged in as ";
    m_reply += name;
    return Outcome::Line;
}

Console::Outcome Console::listSubscriptions()
{
    for (const auto* entries : {&m_subscriptions, &m_asyncGets}) {
        for (const auto& entry : *entries) {
            const ConsoleCallback& callback = *entry.second;
            // An asynchronous get that has answered is disabled.
            if (!callback.isEnabled())
                continue;
            m_reply += '\t';
            // Both maps have the same type, so the address of the map tells which kind of entry is
            // being printed.
            if (entries == &m_asyncGets)
                m_reply += "asyncget";
            else
                m_reply += callback.isThrottled() ? "subr" : "sub";
            m_reply += ' ';
            m_reply += callback.getPath();
            m_reply += '\n';
        }
    }
    m_reply += "endsubs";
    return Outcome::Line;
}

Console::Outcome Console::listLocks()
{
    for (const auto& lock : m_locks) {
        m_reply += '\t';
        m_reply += lock->getPath();
        m_reply += '\n';
    }
    m_reply += "endlocks";
    return Outcome::Line;
}

// ---- data-block transfer ----

void Console::checkStorageRights() const
{
    // Without a user table there are no users to tell apart, and no right is checked.
    if (!m_users)
        return;
    bool allowed = false;
    try {
        // Asks for a logged-in user as well as the right to write SVs on the node's VD; read()
        // needs the same right as write(). The id is tested first, so an anonymous user is refused
        // without asking the node.
        allowed = m_address.getUserId() != 0
                  && m_device.getDevice()->getNode().getNodeVD()->hasAccessRights(m_address, OxaObject::RightWriteSv);
    } catch (const KstException&) {
        // A node the user cannot see grants him nothing.
    }
    if (!allowed)
        throw SecurityException("user cannot use storage");
}

// The checks that write() and read() share. A null result means that m_reply already holds the
// error and the caller has just to return; missing rights throw instead. blockName is filled on
// the way.
DataBlockProvider* Console::transferTarget(std::size_t tokenCount, const char* usage, std::string& blockName)
{
    if (!m_storage) {
        m_reply = "error storage is not enabled";
        return nullptr;
    }
    checkStorageRights();
    if (m_tokens.size() != tokenCount) {
        m_reply = usage;
        return nullptr;
    }
    // The first segment names the provider and the second the block. With a single segment
    // blockName stays empty, and isConfinedName() decides whether that is accepted.
    splitPath(m_tokens[1], m_segments);
    blockName.clear();
    if (m_segments.size() > 1)
        m_segments[1].copyTo(blockName);
    // Only a provider and a block: the block name is confined to its store.
    if (m_segments.size() > 2 || !DataBlockProvider::isConfinedName(blockName)) {
        m_reply = "error invalid block name";
        return nullptr;
    }
    std::string providerName;
    if (!m_segments.empty())
        m_segments[0].copyTo(providerName);
    return &m_storage->getProvider(providerName);
}

Console::Outcome Console::write()
{
    std::string name;
    DataBlockProvider* provider = transferTarget(3, "error resource name and length required", name);
    if (!provider)
        return Outcome::Line;
    // Refused before the store opens or allocates anything.
    const ULong64 length = lengthOf(m_tokens[2].view());
    std::unique_ptr<DataBlock> block = length <= provider->getWriteLimit() ? provider->openWrite(name) : nullptr;
    if (!block) {
        m_reply = "error could not write to block";
        return Outcome::Line;
    }
    // A length of 0 starts no transfer: the block just opened is closed at once with nothing
    // written, and the reply reports a deletion.
    if (length == 0) {
        m_reply = block->close() ? "writer Deleted" : "error could not write to block";
        return Outcome::Line;
    }
    m_block = std::move(block);
    // A pending count above 0 is what makes continueTransfer() treat the following lines as data
    // to write.
    m_writePending = static_cast<ULong>(length);
    m_reply = "writer OK";
    return Outcome::Line;
}

Console::Outcome Console::read()
{
    std::string name;
    DataBlockProvider* provider = transferTarget(2, "error provider name required", name);
    if (!provider)
        return Outcome::Line;
    std::unique_ptr<DataBlock> block = provider->openRead(name);
    if (!block) {
        m_reply = "error could not read from block";
        return Outcome::Line;
    }
    // The size has to be taken before the move, which leaves block empty.
    m_readPending = block->size();
    // From here on processCommand() hands each line to continueTransfer(), also when the size is
    // 0.
    m_block = std::move(block);
    m_reply = "readr ";
    m_reply += m_tokens[1].view();
    m_reply += ' ';
    m_reply += std::to_string(m_readPending);
    return Outcome::Line;
}

void Console::continueTransfer(const std::string& line)
{
    try {
        // With 10 bytes pending, a line of 6 leaves 4; of another line of 6, only the first 4
        // bytes are written and the transfer closes. Lines in between get an empty reply.
        if (m_writePending != 0) {
            // Never more than was announced.
            const ULong count = static_cast<ULong>(std::min<std::size_t>(line.size(), m_writePending));
            m_block->write(line.data(), count);
            m_writePending -= count;
            // The block is complete only when close() succeeds, so its result decides the reply.
            if (m_writePending == 0)
                m_reply = closeTransfer() ? "writer Received\n" : "error could not write to block\n";
            return;
        }
        if (m_readPending != 0) {
            // The content of the incoming line is ignored here; it merely asks for the next piece.
            // The reply is raw block data, at most ReadChunkSize bytes, shortened to what was
            // really read and without a line end.
            m_reply.resize(std::min(m_readPending, ReadChunkSize));
            const ULong count = m_block->read(&m_reply[0], static_cast<ULong>(m_reply.size()));
            m_reply.resize(count);
            // A block that ends early ends the transfer.
            m_readPending = count == 0 ? 0 : m_readPending - count;
            if (m_readPending == 0)
                closeTransfer();
            return;
        }
    } catch (...) {
        // A transfer that failed half-way is dropped, never committed; the
        // failure itself is the host's.
        m_reply.clear();
        abortTransfer();
        throw;
    }
    // A read of an empty block: this line only closes it.
    closeTransfer();
}

bool Console::closeTransfer()
{
    // Moved out first, so the console is back to commands even if close() throws; abortTransfer()
    // then finds no block to abort. A block must be open when this is called.
    std::unique_ptr<DataBlock> block = std::move(m_block);
    m_writePending = 0;
    m_readPending = 0;
    return block->close();
}

void Console::abortTransfer()
{
    // Unlike closeTransfer(), works without an open block too, which the destructor relies on.
    std::unique_ptr<DataBlock> block = std::move(m_block);
    m_writePending = 0;
    m_readPending = 0;
    if (block)
        block->abort();
}

void Console::delayLogin(std::chrono::milliseconds delay)
{
    // Blocks the calling thread, so this console handles no other line in the meantime.
    std::this_thread::sleep_for(delay);
}

// ---- tokens and paths ----

void Console::tokenize(const std::string& line, std::vector<ConsoleToken>& tokens)
{
    enum State
    {
        Between,
        Word,
        DoubleQuoted,
        SingleQuoted,
        Finished
    };
    tokens.clear();
    State state = Between;
    std::size_t start = 0;
    std::size_t length = 0;
    bool started = false;
    // Closing appends the current token unless the state before this byte
    // was between tokens, and starts a new, empty one.
    auto close = [&](State before, std::size_t position) {
        // A pair of quotes with nothing between them has started no text, so position is used and
        // an empty token is appended. That is how an empty value can be typed.
        if (before != Between)
            tokens.emplace_back(line, started ? start : position, length);
        started = false;
        length = 0;
    };
    auto keep = [&](std::size_t position) {
        if (!started) {
            start = position;
            started = true;
        }
        ++length;
    };
    // For example, get a "b c" gives the three tokens get, a and b c: blanks end a word but are
    // kept inside quotes.
    for (std::size_t i = 0; i < line.size() && state != Finished; ++i) {
        const ByteClass byte = classOf(static_cast<unsigned char>(line[i]));
        const State before = state;
        switch (state) {
        case Between:
            if (byte == ByteClass::LineEnd) {
                state = Finished;
            } else if (byte == ByteClass::DoubleQuote || byte == ByteClass::SingleQuote) {
                state = byte == ByteClass::DoubleQuote ? DoubleQuoted : SingleQuoted;
                // The state before was Between, so this appends nothing and merely resets the
                // start and length for the quoted text.
                close(before, i + 1);
            } else if (byte == ByteClass::Other) {
                state = Word;
                close(before, i);
                keep(i);
            }
            break;
        case Word:
            if (byte == ByteClass::Blank) {
                state = Between;
                close(before, i);
            } else if (byte == ByteClass::LineEnd) {
                state = Finished;
                close(before, i);
            } else if (byte == ByteClass::DoubleQuote || byte == ByteClass::SingleQuote) {
                // The quote ends the word and is the first byte of the next token.
                state = byte == ByteClass::DoubleQuote ? DoubleQuoted : SingleQuoted;
                close(before, i);
                keep(i);
            } else {
                keep(i);
            }
            break;
        case DoubleQuoted:
        case SingleQuoted: {
            const ByteClass closing = state == DoubleQuoted ? ByteClass::DoubleQuote : ByteClass::SingleQuote;
            if (byte == ByteClass::LineEnd) {
                // An unclosed quote loses its token.
                state = Finished;
            } else if (byte == closing) {
                state = Between;
                close(before, i);
            } else {
                keep(i);
            }
            break;
        }
        case Finished:
            break;
        }
    }
    // Text without a closing line end still yields its last word; a quote left open does not yield
    // a token here either.
    if (state == Word)
        tokens.emplace_back(line, start, length);
}

void Console::splitPath(const ConsoleToken& path, std::vector<ConsoleToken>& segments)
{
    // A leading root text becomes a segment of its own, and the rest is cut at the separators. Two
    // separators in a row give an empty segment between them, while one at the very end adds
    // nothing.
    segments.clear();
    const std::string_view text = path.view();
    const std::string& root = getRootText();
    std::size_t position = 0;
    if (text.compare(0, root.size(), root) == 0) {
        segments.push_back(path.part(0, root.size()));
        position = root.size();
    }
    while (position < text.size()) {
        const std::size_t separator = text.find(getSeparatorText()[0], position);
        if (separator == std::string_view::npos) {
            segments.push_back(path.part(position, text.size() - position));
            break;
        }
        segments.push_back(path.part(position, separator - position));
        position = separator + 1;
    }
}

void Console::changeScope(const ConsoleToken& path)
{
    splitPath(path, m_segments);
    for (const ConsoleToken& segment : m_segments) {
        if (segment == "..") {
            // The root element is never popped, so ".." at the root has no effect.
            if (m_scope.size() > 1)
                m_scope.pop();
        } else if (segment == getRootText()) {
            // Keeps just the root element, from which the following segments continue.
            m_scope.truncate(1);
        } else {
            // The top element finds the child and pushes it on m_scope, so the next segment is
            // looked up one level deeper. An unknown name throws, with the earlier segments
            // already applied.
            m_scope.top().child(segment, m_scope);
        }
    }
}

// Resolves from the root whatever the current scope is. It works on the caller's stack and a local
// segment list, so m_scope and m_segments stay as they are.
void Console::resolvePath(const std::string& pathText, ConsolePathStack& stack)
{
    std::vector<ConsoleToken> segments;
    splitPath(ConsoleToken(pathText, 0, pathText.size()), segments);
    stack.setConsole(*this);
    stack.reset();
    pushRoot(stack);
    for (const ConsoleToken& segment : segments) {
        if (segment != getRootText())
            stack.top().child(segment, stack);
    }
}

void Console::saveScope()
{
    // There is room for one saved scope, so a command may call applyPath() once; a second call
    // would save the scope already moved.
    m_savedScope.copyFrom(m_scope);
    m_scopeSaved = true;
}

void Console::restoreScope()
{
    m_scope.copyFrom(m_savedScope);
    m_scopeSaved = false;
}

void Console::getPathText(std::string& text) const
{
    m_scope.getPathText(text);
}

// ---- scripts ----

void Console::runLineQuietly(const std::string& line)
{
    // The reply is dropped as well. Most SDK failures have already become error replies in
    // execute(); what arrives here comes from elsewhere, such as a failed transfer.
    try {
        processCommand(line);
    } catch (const std::exception&) {
        // One failing line does not stop the script.
    }
}

void Console::runLines(std::istream& in, const std::string& cdLine)
{
    // A copy of its own, because m_savedScope is overwritten by the lines that carry a path.
    ConsolePathStack scope;
    scope.setConsole(*this);
    pushRoot(scope);
    scope.copyFrom(m_scope);
    if (!cdLine.empty())
        runLineQuietly(cdLine);
    std::string line;
    while (std::getline(in, line)) {
        // getline() removes the line end. It is put back because a line may be block data, where
        // that byte counts towards the announced length.
        line += '\n';
        runLineQuietly(line);
    }
    // A cd inside the script therefore does not outlast it.
    m_scope.copyFrom(scope);
}

void Console::runCommandText(const std::string& text, const std::string& startPath)
{
    std::istringstream in(text);
    // The quotes keep a start path with blanks together as one token.
    runLines(in, startPath.empty() ? std::string() : "cd " + getQuoteText() + startPath + getQuoteText() + "\n");
}

void Console::runCommandFile(const std::string& fileName, const std::string& startPath)
{
    // Binary mode passes the bytes on unchanged, which matters when lines are block data.
    std::ifstream in(fileName, std::ios::in | std::ios::binary);
    if (!in) {
        // Copied at once, since the output that follows may change errno.
        const int error = errno;
        std::cout << "Can't open file for input " << fileName << " " << std::strerror(error) << std::endl;
        throw OxaStreamReadException();
    }
    runLines(in, startPath.empty() ? std::string() : "cd " + startPath + "\n");
}

// ---- spontaneous lines ----

void Console::releaseAll()
{
    // Taken out first: a callback that goes may make its object call back.
    CallbackMap subscriptions;
    CallbackMap asyncGets;
    std::vector<std::unique_ptr<ConsoleLock>> locks;
    // The callbacks are destroyed when the locals go at the end of the function. By then the
    // members are empty, so a call back into releaseCallback() finds nothing to erase a second
    // time.
    subscriptions.swap(m_subscriptions);
    asyncGets.swap(m_asyncGets);
    locks.swap(m_locks);
}

ConsoleCallback* Console::find(const CallbackMap& callbacks, const SubscriptionKey& key)
{
    const auto found = callbacks.find(key);
    return found == callbacks.end() ? nullptr : found->second.get();
}

void Console::keep(CallbackMap& callbacks, std::unique_ptr<ConsoleCallback> callback, OxaInterface& device)
{
    // Registered before it is stored: if the device throws, callback is destroyed on the way out
    // and the map is unchanged.
    device.addCallback(callback->getKey().getObject(), callback.get(), m_address);
    const SubscriptionKey key = callback->getKey();
    // A callback already held under this key is replaced and destroyed.
    callbacks[key] = std::move(callback);
}

ConsoleCallback* Console::findSubscription(const SubscriptionKey& key) const
{
    return find(m_subscriptions, key);
}

void Console::keepSubscription(std::unique_ptr<ConsoleCallback> callback, OxaInterface& device)
{
    keep(m_subscriptions, std::move(callback), device);
}

void Console::dropSubscription(const SubscriptionKey& key)
{
    // Erasing destroys the callback; a key that is not held changes nothing.
    m_subscriptions.erase(key);
}

ConsoleCallback* Console::findAsyncGet(const SubscriptionKey& key) const
{
    return find(m_asyncGets, key);
}

void Console::keepAsyncGet(std::unique_ptr<ConsoleCallback> callback, OxaInterface& device)
{
    keep(m_asyncGets, std::move(callback), device);
}

bool Console::hasLock(const std::string& pathText) const
{
    // Compares the resolved path text, so it makes no difference how the path was typed.
    for (const auto& lock : m_locks) {
        if (lock->getPath() == pathText)
            return true;
    }
    return false;
}

void Console::keepLock(std::unique_ptr<ConsoleLock> lock, const LocalObjectAddress& object, OxaInterface& device)
{
    // As in keep(), a device that throws leaves the list without the lock.
    device.addCallback(object, lock.get(), m_address);
    m_locks.push_back(std::move(lock));
}

void Console::dropLock(const std::string& pathText)
{
    for (auto lock = m_locks.begin(); lock != m_locks.end(); ++lock) {
        if ((*lock)->getPath() == pathText) {
            // The erase invalidates the iterator, so the loop has to end here.
            m_locks.erase(lock);
            return;
        }
    }
}

// Gives up one callback, known by its pointer alone. A callback found here is destroyed, so the
// caller must not use the pointer afterwards; one that is no longer held is ignored.
void Console::releaseCallback(ObjectCallback* callback)
{
    if (auto* watcher = dynamic_cast<ConsoleCallback*>(callback)) {
        const auto subscription = m_subscriptions.find(watcher->getKey());
        // The pointers are compared as well as the keys, because another callback may be held
        // under the same key.
        if (subscription != m_subscriptions.end() && subscription->second.get() == watcher) {
            // The line has to be written before the erase, because the path belongs to the
            // watcher. Subscriptions announce their end this way, while asynchronous gets and
            // locks go without a word.
            output("unsubr " + getQuoteText() + watcher->getPath() + getQuoteText() + "\n");
            m_subscriptions.erase(subscription);
            return;
        }
        const auto asyncGet = m_asyncGets.find(watcher->getKey());
        if (asyncGet != m_asyncGets.end() && asyncGet->second.get() == watcher)
            m_asyncGets.erase(asyncGet);
        return;
    }
    // Not a ConsoleCallback, so it can only be one of the locks.
    for (auto lock = m_locks.begin(); lock != m_locks.end(); ++lock) {
        if (lock->get() == callback) {
            m_locks.erase(lock);
            return;
        }
    }
}

void Console::output(const std::string& text)
{
    // A console built without an output queue drops spontaneous text, so nothing piles up that no
    // one collects.
    if (!m_queueOutput)
        return;
    std::lock_guard<std::mutex> guard(m_outputLock);
    m_outputQueue.push_back(text);
}

bool Console::takeOutput(std::string& text)
{
    // The same mutex guards output(), so text may be added on one thread and taken on another. One
    // entry is handed out per call, oldest first; with an empty queue text is left unchanged.
    std::lock_guard<std::mutex> guard(m_outputLock);
    if (m_outputQueue.empty())
        return false;
    text = std::move(m_outputQueue.front());
    m_outputQueue.pop_front();
    return true;
}

} // namespace Kst
