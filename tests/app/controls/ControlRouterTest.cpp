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
        setTakesEveryRecord(watcher);
    }
    void onDataAvailable(DataFromDevice data) override
    {
        if (m_takesAll)
            m_log.push_back(m_name);
        else
            Zq8Control::onDataAvailable(data);
    }
    void handleDataAvailable(DataFromDevice data) override
    {
        m_log.push_back(m_name);
        if (onRecord)
            onRecord(data);
    }
    void watchAll() { m_takesAll = true; }

    std::function<void(const DataFromDevice&)> onRecord;

private:
    std::vector<QString>& m_log;
    QString m_name;
    bool m_takesAll = false;
};

void deliver(const QString& poName, const QString& svName)
{
    emit TCPAdaptor::instance()->dataAvailable(DataFromDevice(poName, svName, QString(), QStringLiteral("1"), QStringLiteral("set")));
}

TEST(ControlRouterTest, ARecordReachesItsBindingsControlsAndTheWatchersInTheOrderTheyWereMade)
{
    std::vector<QString> log;
    LoggingControl first(log, "first", "Gain1", "Level");
    LoggingControl watcher(log, "watcher", "NPO", "Node\\Name", true);
    watcher.watchAll();
    LoggingControl other(log, "other", "Gain2", "Level");
    LoggingControl later(log, "later", "Gain9", "Level");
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

} // namespace
