#pragma once

#include "console/ConsoleAddress.h"
#include "console/ConsolePathStack.h"
#include "console/ConsoleToken.h"
#include "console/SubscriptionKey.h"
#include "objects/ObjectCallbackOwner.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Kst {

class ConsoleCallback;
class ConsoleLock;
class DataBlock;
class DataBlockProvider;
class DataProviderRegistry;
class OxaInterface;
class PeerLoginThrottle;
class UserTable;

// One text session on a device model: takes one command line at a time
// and answers it, keeps the session's scope, login, pause queue,
// subscriptions, locks and data-block transfer, and hands spontaneous lines
// to output. Not synchronised except for the output queue: its host runs
// one line at a time.
class Console : public ObjectCallbackOwner
{
public:
    enum CommandId
    {
        NoCommand = -1,
        Exit = 0,
        Ls = 1,
        Lc = 2,
        Cd = 3,
        Get = 4,
        AsyncGet = 5,
        Set = 6,
        Setr = 7,
        Bump = 8,
        Sub = 9,
        Subr = 10,
        Subt = 11,
        Subtr = 12,
        Unsub = 13,
        Unsubr = 14,
        Subs = 15,
        Pause = 16,
        Play = 17,
        Lock = 18,
        Unlock = 19,
        Locks = 20,
        Help = 21,
        Connect = 23,
        Write = 24,
        Writer = 25,
        Read = 26,
        Readr = 27
    };

    // The most bytes one line of a block read hands out.
    static constexpr ULong ReadChunkSize = 1000;

    // Failed logins after which every further login waits before it answers.
    static const unsigned LoginAttemptsBeforeDelay = 3;
    static constexpr std::chrono::milliseconds LoginDelay{1000};
    // Ends the refusal of a login whose password was not tried (the peer's failed
    // logins hold every turn within reach), after what a wrong password's refusal says.
    static constexpr std::string_view LoginNotTried = ": password not tried, too many failed logins";

    // The device is not owned. With queueOutput the base output keeps the
    // spontaneous lines for takeOutput, else it drops them.
    Console(OxaInterface& device, bool queueOutput);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    ~Console() override;

    // Not owned. With a table the console is anonymous until "connect".
    void setUserTable(UserTable* table);
    UserTable* getUserTable() const { return m_users; }
    // The peer this console serves and the table its logins count in besides its own
    // count, shared with the peer's other connections.
    void setPeerLogins(std::shared_ptr<PeerLoginThrottle> throttle, std::string peer);
    // Not owned; the stores "write" and "read" address.
    void setStorage(DataProviderRegistry* storage) { m_storage = storage; }
    // Both scopes start again at the new root: the devices list when on,
    // the own device's virtual devices otherwise.
    void setMultiDevice(bool on);
    bool isMultiDevice() const { return m_multiDevice; }
    // Not owned; entered under the device's number.
    void addDevice(OxaInterface& device);
    void removeDevice(OxaInterface& device);

    // The own device for the own number, else the registered one; KstException
    // "Device not found" otherwise.
    OxaInterface& getDevice(ULong number) const;
    const std::map<ULong, OxaInterface*>& getDevices() const { return m_devices; }
    ULong getDeviceNumber() const { return m_deviceNumber; }
    const ConsoleAddress& getAddress() const { return m_address; }
    bool isRunning() const { return m_running; }
    bool isPaused() const { return m_paused; }
    static const std::string& getRootText();
    static const std::string& getSeparatorText();
    static const std::string& getQuoteText();

    // Executes one line. The reply is empty when nothing is to be sent and
    // otherwise ends with a line end, except the reply to "exit". It stays
    // valid until the next call.
    const std::string& processCommand(const std::string& line);
    // Run every line of the text or the file from the start path; replies
    // and failures of single lines are dropped, and the scope is the same
    // afterwards. An unreadable file is OxaStreamReadException.
    void runCommandText(const std::string& text, const std::string& startPath);
    void runCommandFile(const std::string& fileName, const std::string& startPath);

    // Splits a line into tokens: blanks separate words, quotes of either
    // kind hold blanks and the other quote, nothing after a line end counts.
    static void tokenize(const std::string& line, std::vector<ConsoleToken>& tokens);
    // The root prefix (only at the start) is a segment of its own; a
    // trailing separator adds none.
    static void splitPath(const ConsoleToken& path, std::vector<ConsoleToken>& segments);
    // Applies a path to the current scope; on a failure the segments before
    // the failing one stay applied.
    void changeScope(const ConsoleToken& path);
    // A fresh stack for the path, from the root.
    void resolvePath(const std::string& pathText, ConsolePathStack& stack);
    void saveScope();
    void restoreScope();
    void getPathText(std::string& text) const;
    const ConsolePathStack& getScope() const { return m_scope; }
    // Drops every subscription, asynchronous get and lock of the console.
    void releaseAll();

    // The subscriptions, asynchronous gets and locks that the path elements
    // make. keep* attach the callback or lock to its object with the
    // console's address and then keep it; a failure to attach destroys it.
    ConsoleCallback* findSubscription(const SubscriptionKey& key) const;
    void keepSubscription(std::unique_ptr<ConsoleCallback> callback, OxaInterface& device);
    void dropSubscription(const SubscriptionKey& key);
    ConsoleCallback* findAsyncGet(const SubscriptionKey& key) const;
    void keepAsyncGet(std::unique_ptr<ConsoleCallback> callback, OxaInterface& device);
    bool hasLock(const std::string& pathText) const;
    void keepLock(std::unique_ptr<ConsoleLock> lock, const LocalObjectAddress& object, OxaInterface& device);
    // The first lock with that path text.
    void dropLock(const std::string& pathText);

    // A watched object has gone: a subscription's end is announced with "unsubr".
    void releaseCallback(ObjectCallback* callback) override;
    // A spontaneous line (notification, JSON-RPC answer); any thread.
    virtual void output(const std::string& text);
    // The oldest queued spontaneous line; false when none is queued. Any thread.
    bool takeOutput(std::string& text);

    // A running "write" takes the next getWritePending() bytes raw, in
    // pieces of any size, through processCommand, which answers the last
    // piece. A running "read" hands out up to ReadChunkSize bytes for each
    // line until getReadPending() is 0.
    ULong getWritePending() const { return m_writePending; }
    ULong getReadPending() const { return m_readPending; }
    // Drops a running transfer without committing anything; a host calls it
    // when the session ends mid-transfer, before anything else runs.
    void abortTransfer();

protected:
    // Holds a login answer back; the base blocks the calling thread.
    virtual void delayLogin(std::chrono::milliseconds delay);
    // Its logins come without a connection of their own, which could show that
    // none of them failed before.
    virtual bool isConnectionless() const { return false; }

private:
    // What the line end of a reply looks like.
    enum class Outcome
    {
        Line,
        Raw,
        Silent
    };

    bool isJsonRequest(const std::string& line) const;
    CommandId lookup(const ConsoleToken& word) const;
    static bool takesPath(CommandId id);
    Outcome execute(CommandId id);
    Outcome list(CommandId id);
    Outcome changeDirectory();
    Outcome get(bool async);
    // "set" and "bump".
    Outcome change(CommandId id);
    Outcome acknowledge();
    Outcome subscribe(bool throttled);
    Outcome unsubscribe();
    Outcome pause();
    Outcome play();
    Outcome lock();
    Outcome unlock();
    Outcome help();
    Outcome connect();
    Outcome listSubscriptions();
    Outcome listLocks();
    Outcome write();
    Outcome read();
    typedef std::map<SubscriptionKey, std::unique_ptr<ConsoleCallback>> CallbackMap;
    static ConsoleCallback* find(const CallbackMap& callbacks, const SubscriptionKey& key);
    void keep(CallbackMap& callbacks, std::unique_ptr<ConsoleCallback> callback, OxaInterface& device);
    // Steps of a running transfer; the line is block bytes or a pump request.
    void continueTransfer(const std::string& line);
    bool closeTransfer();
    void checkStorageRights() const;
    // The provider and block name of a transfer with that many tokens; none,
    // with the refusal as the reply, when the transfer cannot start.
    DataBlockProvider* transferTarget(std::size_t tokenCount, const char* usage, std::string& blockName);
    // Saves the scope, applies the path token and takes the path text.
    void applyPath(const ConsoleToken& path);
    void appendQuotedPath();
    void appendValue(const std::string& formatText);
    const std::string& optionalToken(std::size_t index);
    void pushRoot(ConsolePathStack& stack);
    void runLines(std::istream& in, const std::string& cdLine);
    void runLineQuietly(const std::string& line);

    OxaInterface& m_device;
    ULong m_deviceNumber;
    std::map<ULong, OxaInterface*> m_devices;
    UserTable* m_users = nullptr;
    DataProviderRegistry* m_storage = nullptr;
    ConsoleAddress m_address;
    unsigned m_failedLogins = 0;
    std::shared_ptr<PeerLoginThrottle> m_peerLogins;
    std::string m_peer;
    // The peer's count this console's failed logins went to, and how many since its last success.
    std::uint64_t m_peerCount = 0;
    unsigned m_peerFailures = 0;
    // A login came before on this console: a later one is no new connection's first.
    bool m_loginSeen = false;

    ConsolePathStack m_scope;
    ConsolePathStack m_savedScope;
    bool m_scopeSaved = false;
    bool m_multiDevice = false;

    bool m_running = true;
    bool m_paused = false;
    std::deque<std::string> m_pauseQueue;
    bool m_queueOutput;
    mutable std::mutex m_outputLock;
    std::deque<std::string> m_outputQueue;

    CallbackMap m_subscriptions;
    CallbackMap m_asyncGets;
    std::vector<std::unique_ptr<ConsoleLock>> m_locks;

    std::unique_ptr<DataBlock> m_block;
    ULong m_writePending = 0;
    ULong m_readPending = 0;

    std::map<std::string, CommandId, std::less<>> m_words;
    std::vector<ConsoleToken> m_tokens;
    std::vector<ConsoleToken> m_segments;
    std::string m_reply;
    std::string m_pathText;
    OxaString m_valueText;
    std::string m_formatText;
    std::vector<OxaString> m_names;
    std::vector<OxaString> m_values;
};

} // namespace Kst
