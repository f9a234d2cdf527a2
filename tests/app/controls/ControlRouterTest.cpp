// Which controls a record of the link reaches, and in which order, when the
// link's records are handed out by binding.

#include "ControlTestSupport.h"

#include "controls/ControlRouter.h"
#include "link/TCPAdaptor.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

// Writes its name into a shared log for every record it is handed.
class LoggingControl : public Zq8Control
{
public:
    LoggingControl(std::vector<QString>& log, const QString& name, const QString& poName, const QString& svName,
                   bool watcher = false)
        : m_log(log), m_name(name)
    {
        setPoName(poName);
        setSvName(svName);
        // This switch decides which records arrive; watchAll() below changes just what is logged
        // of those that do.
        setTakesEveryRecord(watcher);
    }
    void onDataAvailable(DataFromDevice data) override
    {
        // With m_takesAll the name is logged on arrival, whatever the command. Otherwise the base
        // decides, and a record it accepts comes back through handleDataAvailable.
        if (m_takesAll)
            m_log.push_back(m_name);
        else
            Zq8Control::onDataAvailable(data);
    }
    void handleDataAvailable(DataFromDevice data) override
    {
        m_log.push_back(m_name);
        // The name is logged before the callback runs, so the callback may destroy or rebind other
        // controls without changing this entry.
        if (onRecord)
            onRecord(data);
    }
    void watchAll() { m_takesAll = true; }
    bool write(const QString& value)
    {
        return sendWrite(DataFromDevice(poName(), svName(), QString(), value, QStringLiteral("set")));
    }
    void onWriteAnswered(const DataFromDevice& answer) override
    {
        m_log.push_back(m_name + " answered " + answer.command);
    }

    std::function<void(const DataFromDevice&)> onRecord;

private:
    std::vector<QString>& m_log;
    QString m_name;
    bool m_takesAll = false;
};

// Emits the link's own signal, so no processor is involved. The tests read the log right after the
// call and so rely on the hand-out being finished when the emit returns.
void deliver(const QString& poName, const QString& svName, const QString& command = QStringLiteral("set"))
{
    emit TCPAdaptor::instance()->dataAvailable(DataFromDevice(poName, svName, QString(), QStringLiteral("1"), command));
}

TEST(ControlRouterTest, ARecordReachesItsBindingsControlsAndTheWatchersInTheOrderTheyWereMade)
{
    std::vector<QString> log;
    LoggingControl first(log, "first", "Gain1", "Level");
    LoggingControl watcher(log, "watcher", "NPO", "Node\\Name", true);
    watcher.watchAll();
    LoggingControl other(log, "other", "Gain2", "Level");
    LoggingControl later(log, "later", "Gain9", "Level");
    // later joins Gain1 behind the watcher and leaves Gain9, so the Gain9 record below reaches the
    // watcher alone and adds the last entry.
    later.setPoName("Gain1");

    deliver("Gain1", "Level");
    EXPECT_EQ(log, std::vector<QString>({"first", "watcher", "later"}));
    log.clear();
    deliver("Gain2", "Level");
    deliver("Gain9", "Level");
    EXPECT_EQ(log, std::vector<QString>({"watcher", "other", "watcher"}));
}

TEST(ControlRouterTest, AControlGoneOrReboundWhileARecordIsHandedOutGetsNoMore)
{
    std::vector<QString> log;
    auto first = std::make_unique<LoggingControl>(log, "first", "Gain1", "Level");
    auto second = std::make_unique<LoggingControl>(log, "second", "Gain1", "Level");
    auto third = std::make_unique<LoggingControl>(log, "third", "Gain1", "Level");
    // Runs in the middle of the hand-out: all three controls were bound to the record's names when
    // it started, yet neither the destroyed second nor the moved third may be called afterwards.
    first->onRecord = [&](const DataFromDevice&) {
        second.reset();
        third->setSvName("Mute");
    };
    deliver("Gain1", "Level");
    EXPECT_EQ(log, std::vector<QString>({"first"}));
    log.clear();
    first->onRecord = nullptr;
    deliver("Gain1", "Mute");
    EXPECT_EQ(log, std::vector<QString>({"third"}));
}

class ControlRouterScriptedTest : public KstTest::ControlScriptedTest
{};

// The answer to a write is the concern of the control that wrote: it alone
// hears of a refusal; a watcher still sees the processor answer, and an
// acceptance shows on every control of the binding.
TEST_F(ControlRouterScriptedTest, AnAnswerReachesTheControlThatWroteInItsPlace)
{
    std::vector<QString> log;
    LoggingControl reader(log, "reader", "DelayOut1", "Amount");
    LoggingControl writer(log, "writer", "DelayOut1", "Amount");
    LoggingControl watcher(log, "watcher", "NPO", "Node\\Name", true);
    LoggingControl elsewhere(log, "elsewhere", "DelayOut2", "Amount");
    // All four log whatever arrives, so the log shows the hand-out itself. elsewhere is in neither
    // expected list, as watchAll() does not widen its binding.
    for (LoggingControl* control : {&reader, &writer, &watcher, &elsewhere})
        control->watchAll();
    const QByteArray path = "\"\\\\Preset\\DelayOut1\\SV\\Amount\\\"";

    ASSERT_TRUE(writer.write("abc"));
    ASSERT_TRUE(writer.write("2"));
    // Both writes are at the console before it answers, so that the refusal can stand for "abc"
    // and the acceptance for "2".
    ASSERT_TRUE(awaitLines("set ", 2));
    say({"error " + path, "setr " + path + " \"2.00ms\""});
    ASSERT_TRUE(KstTest::waitUntil([&] { return log.size() >= 5; }));
    // The refusal makes two entries, the writer's and the watcher's. The acceptance makes three,
    // with the writer between reader and watcher, where it was made. Together they are the five
    // waited for.
    EXPECT_EQ(log,
              std::vector<QString>({"writer answered error", "watcher", "reader", "writer answered setr", "watcher"}));
    // With no write awaiting it, a refusal is the watchers' only.
    log.clear();
    say({"error " + path, "set " + path + " \"3.00ms\""});
    ASSERT_TRUE(KstTest::waitUntil([&] { return log.size() >= 4; }));
    // One entry for the refusal and three for the "set". The writer logs its plain name here,
    // since no write of its own is being answered.
    EXPECT_EQ(log, std::vector<QString>({"watcher", "reader", "writer", "watcher"}));
}

} // namespace
