#pragma once

#include "addresses/InternalAddress.h"
#include "common/MoravexCommand.h"
#include "console/OutputCause.h"
#include "objects/ObjectCallback.h"
#include "statevars/SVBase.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace RuntimeTest {

const std::string dataDir = std::string(MORAVEX_TEST_DATA_DIR) + "/runtime/";

// Stands for a console: the registry never looks inside one.
inline Kst::Console* fakeConsole(int& storage)
{
    return reinterpret_cast<Kst::Console*>(&storage);
}

// A console's way back: keeps every reply line.
class RecordingChannel : public MoravexCommand::ConsoleChannel
{
public:
    explicit RecordingChannel(Kst::Console* console)
        : m_console(console)
    {
    }
    Kst::Console* console() override { return m_console; }
    void send(const std::string& line) override { lines.push_back(line); }
    bool isOpen() override { return open; }
    // The server hands out one channel per connection.
    const void* connection() override { return this; }
    Kst::OutputCause* cause() override { return &output; }
    bool isOwnProcess() override { return ownProcess; }

    std::vector<std::string> lines;
    // False: the connection has ended.
    bool open = true;
    // One of the process's own clients.
    bool ownProcess = false;
    // What the connection made that is unsent: a test adds to it.
    Kst::OutputCause output;

private:
    Kst::Console* m_console;
};

// The channels of the consoles a console server would hold.
class FakeConsoleServer
{
public:
    // A console at the address of one that ended gets a channel of its own.
    std::shared_ptr<RecordingChannel> add(Kst::Console* console)
    {
        auto channel = std::make_shared<RecordingChannel>(console);
        m_channels[console] = channel;
        return channel;
    }
    MoravexCommand::ConsoleResolver resolver()
    {
        return [this](const Kst::Console& console) -> std::shared_ptr<MoravexCommand::ConsoleChannel> {
            const auto found = m_channels.find(&console);
            if (found == m_channels.end())
                return nullptr;
            return found->second;
        };
    }

private:
    std::map<const Kst::Console*, std::shared_ptr<RecordingChannel>> m_channels;
};

// Every change of the object's SVs, as "name=text".
class SvHistory : public Kst::ObjectCallback
{
public:
    void svChanged(Kst::OxaObject*, Kst::SVBase* sv, bool, const Kst::GlobalAddress&) override
    {
        changes.push_back(sv->getName() + "=" + sv->getOxaValue(Kst::InternalAddress(), false).toString());
    }
    std::vector<std::string> of(const std::string& name) const
    {
        std::vector<std::string> values;
        for (const std::string& change : changes) {
            if (change.compare(0, name.size() + 1, name + "=") == 0)
                values.push_back(change.substr(name.size() + 1));
        }
        return values;
    }

    std::vector<std::string> changes;
};

} // namespace RuntimeTest
